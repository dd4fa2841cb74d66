/*
 * Prints a finished PDF on a CUPS queue at its true size, and lists the queues there are.
 * PrintFile measures the pages, opens the queue, finds a medium that fits and checks the sides
 * before it creates a job, so a refusal up to then leaves nothing on the server. Most helpers
 * return an empty string for success and otherwise the reason, which is handed up unchanged. The
 * destination and its info are opened once and shared by the later queries and the sending.
 */
#include "PrintJob.h"

#include <cups/cups.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <fstream>
#include <ostream>
#include <stdexcept>

const bool kPrintQueuesBuilt = true;

// Quoted by PrintFlagsRefusal only when kPrintQueuesBuilt is false, so there is no reason to give
// here.
std::string PrintingUnavailable() { return {}; }

namespace {

// A PDF point is 1/72 inch: 612 points come to 215.9 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;
// cups_size_t gives lengths in hundredths of a millimetre.
constexpr double kMmPerMediaUnit = 0.01;

// Owns both CUPS handles, either of which may still be null when opening the queue stopped
// halfway. Copying is deleted because two owners would free the same handles twice.
struct Destination {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  Destination() = default;
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  ~Destination() {
    if (info != nullptr) cupsFreeDestInfo(info);
    // A single named destination is freed as an array of one.
    if (dest != nullptr) cupsFreeDests(1, dest);
  }
};

// An option list that CUPS allocates and this frees. Adding a name already present replaces its
// value, so the order of the Add calls decides which value wins.
struct Options {
  int count = 0;
  cups_option_t* list = nullptr;
  Options() = default;
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
  ~Options() { cupsFreeOptions(count, list); }
  void Add(const std::string& name, const std::string& value) {
    // The call may move the array and returns the new length, so count and list have to be updated
    // together.
    count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
  }
};

std::string ServerName() {
  const std::string server = cupsServer();
  // A domain socket is named by its path; a host by host and port.
  if (!server.empty() && server.front() == '/') return server;
  return server + ":" + std::to_string(ippPort());
}

// Describes the most recent CUPS call, so it has to be asked before another one overwrites the
// reason.
std::string LastCupsError() {
  const char* why = cupsLastErrorString();
  return why != nullptr && *why != '\0' ? why : "no reason given";
}

// Asked first, as a dest not found tells no missing server from a missing queue.
std::string NoServer() {
  // A timeout of 0 makes the connection without connecting, so that the reason stays with it.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
  if (http == nullptr) return "cannot look up the print server " + ServerName() + " (" + LastCupsError() + ")";
  // libcups gives "Host is down" for a refused connection too, so no reason is quoted.
  const bool connected = httpReconnect2(http, 30000, nullptr) == 0;
  // This connection only probes the server; the calls that follow use CUPS_HTTP_DEFAULT. The
  // outcome is already kept in connected.
  httpClose(http);
  if (connected) return {};
  return "no print server answers at " + ServerName() + ": start cupsd, or set CUPS_SERVER to a server that runs";
}

// Empty when the server has no queues, which OpenQueue words differently from a list.
std::string QueueNames() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::string names;
  for (int i = 0; i < count; ++i) names += (names.empty() ? "" : ", ") + std::string(dests[i].name);
  cupsFreeDests(count, dests);
  return names;
}

struct Medium {
  std::string name;   // the PWG name the job asks for, e.g. iso_a4_210x297mm
  std::string shown;  // its name as libcups gives it for the queue
  SheetSize size;
};

// Lists the queue's sizes in the order CUPS gives them, converted to millimetres: a width of 21000
// becomes 210.
std::vector<Medium> MediaOf(const Destination& destination) {
  std::vector<Medium> media;
  const unsigned flags = CUPS_MEDIA_FLAGS_DEFAULT;
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, destination.dest, destination.info, flags);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, destination.dest, destination.info, i, flags, &size)) continue;
    // The same size comes once for each set of margins the queue has.
    bool known = false;
    // The first entry of a name is kept and later ones are dropped, so messages do not repeat a
    // size.
    for (const Medium& medium : media) known = known || medium.name == size.media;
    if (known) continue;
    const char* shown = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, destination.dest, destination.info, flags, &size);
    media.push_back({size.media,
                     shown != nullptr ? shown : size.media,
                     {size.width * kMmPerMediaUnit, size.length * kMmPerMediaUnit}});
  }
  return media;
}

// A landscape sheet goes on its portrait medium; pdftopdf turns it.
const Medium* MediumFor(const std::vector<Medium>& media, const SheetSize& sheet) {
  // The result points into media and is valid only while that vector lives. A 297 x 210 sheet
  // finds a 210 x 297 medium through the swapped comparison.
  for (const Medium& medium : media) {
    if (SameSize(sheet, medium.size) || SameSize({sheet.height, sheet.width}, medium.size)) return &medium;
  }
  return nullptr;
}

std::string MediaList(const std::vector<Medium>& media) {
  std::string list;
  for (const Medium& medium : media) {
    list += (list.empty() ? "" : ", ") + medium.shown + " (" + SizeText(medium.size) + ")";
  }
  return list.empty() ? "none" : list;
}

// The medium every sheet takes, or why there is none.
std::string ChooseMedium(const std::string& queue, const std::vector<Medium>& media,
                         const std::vector<SheetSize>& sheets, std::string& medium) {
  // Guards the calls to front() below.
  if (sheets.empty()) return "the file has no pages";
  for (const SheetSize& sheet : sheets) {
    // Orientation is ignored, so portrait and landscape pages of one size may share a job.
    if (!SameSize(sheet, sheets.front()) && !SameSize({sheet.height, sheet.width}, sheets.front())) {
      return "the pages are of more than one size (" + SizeText(sheets.front()) + ", " + SizeText(sheet) +
             ") and a job takes one medium; print each size as a job of its own";
    }
  }
  const Medium* found = MediumFor(media, sheets.front());
  if (found == nullptr) {
    return "queue " + queue + " has no " + SizeText(sheets.front()) +
           " medium, so the page cannot print at "
           "100 %; its sizes are " +
           MediaList(media);
  }
  // Copied out, since PrintFile passes the media list as a temporary that is gone after the call.
  medium = found->name;
  return {};
}

std::string SidesFor(DuplexBinding duplex) {
  switch (duplex) {
    case DuplexBinding::LongEdge: return "two-sided-long-edge";
    case DuplexBinding::ShortEdge: return "two-sided-short-edge";
    case DuplexBinding::None: break;
  }
  return "one-sided";
}

// Used for the wording of a refusal. A queue that reports no sides at all is described as
// one-sided.
std::string SupportedSides(const Destination& destination) {
  ipp_attribute_t* sides = cupsFindDestSupported(CUPS_HTTP_DEFAULT, destination.dest, destination.info, "sides");
  std::string list;
  for (int i = 0; sides != nullptr && i < ippGetCount(sides); ++i) {
    const char* value = ippGetString(sides, i, nullptr);
    if (value != nullptr) list += (list.empty() ? "" : ", ") + std::string(value);
  }
  return list.empty() ? "one-sided" : list;
}

// Fills destination step by step; on failure, whatever was obtained is released by its destructor.
std::string OpenQueue(const std::string& queue, Destination& destination) {
  if (const std::string why = NoServer(); !why.empty()) return "cannot print on " + queue + ": " + why;
  destination.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (destination.dest == nullptr) {
    const std::string names = QueueNames();
    return "there is no print queue " + queue + " at " + ServerName() +
           (names.empty() ? std::string(", which has none") : "; its queues are " + names);
  }
  destination.info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination.dest);
  if (destination.info == nullptr) {
    return "cannot ask queue " + queue + " what it prints (" + LastCupsError() + ")";
  }
  return {};
}

// Follows the order CUPS requires: create the job, start its document, write the data, finish the
// document. The job id is set by the first step, so it may hold a number even when a later step
// fails.
std::string SendFile(const std::string& pdf, const std::string& queue, const Destination& destination,
                     const std::string& title, const Options& options, int& jobId) {
  std::ifstream file(pdf, std::ios::binary);
  if (!file) return "cannot read " + pdf + " to print it";
  // IPP success codes run up to this one and include successes with remarks, so a test for plain
  // OK would refuse jobs that were accepted.
  if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, destination.dest, destination.info, &jobId, title.c_str(), options.count,
                        options.list) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return "queue " + queue + " refused the job (" + LastCupsError() + ")";
  }
  // The final 1 marks this as the job's last document, so the server does not wait for more.
  if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, destination.dest, destination.info, jobId, title.c_str(),
                            CUPS_FORMAT_PDF, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
    return "queue " + queue + " refused the file for job " + std::to_string(jobId) + " (" + LastCupsError() + ")";
  }
  std::vector<char> buffer(65536);
  while (file) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // A short last read fails the stream but still counts its bytes: 70000 bytes arrive as 65536
    // and 4464. A file of exactly 65536 gives a second read of 0, which ends the loop.
    const auto length = static_cast<std::size_t>(file.gcount());
    if (length == 0) break;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer.data(), length) != HTTP_STATUS_CONTINUE) {
      cupsFinishDestDocument(CUPS_HTTP_DEFAULT, destination.dest, destination.info);
      return "sending " + pdf + " to queue " + queue + " failed (" + LastCupsError() + ")";
    }
  }
  // The server's answer to the whole document comes here, so the job can still be refused after
  // all the data was sent.
  if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, destination.dest, destination.info) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return "queue " + queue + " refused job " + std::to_string(jobId) + " (" + LastCupsError() + ")";
  }
  return {};
}

}  // namespace

// Gives page sizes as a reader sees them, in millimetres and page order. A file that cannot be
// opened as PDF throws a runtime_error naming it, which PrintFile turns into a returned reason.
std::vector<SheetSize> SheetSizesOf(const std::string& pdf) {
  QPDF document;
  try {
    document.processFile(pdf.c_str());
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot read the pages of " + pdf + " (" + error.what() + ")");
  }
  std::vector<SheetSize> sheets;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
    const QPDFObjectHandle::Rectangle box = page.getMediaBox(true).getArrayAsRectangle();
    // A PDF rectangle may name its corners in either order, hence the absolute values.
    SheetSize size{std::fabs(box.urx - box.llx) * kMmPerPoint, std::fabs(box.ury - box.lly) * kMmPerPoint};
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    // Quarter turns swap the sides, and 180 does not: 595 x 842 points with a rotation of 90
    // become about 297 x 210 mm. A negative angle such as -90 also leaves a nonzero remainder.
    if (rotate.isInteger() && rotate.getIntValue() % 180 != 0) std::swap(size.width, size.height);
    sheets.push_back(size);
  }
  return sheets;
}

std::string PrintFile(const std::string& pdf, const PrintOrder& order, DuplexBinding duplex, int& jobId) {
  std::vector<SheetSize> sheets;
  try {
    sheets = SheetSizesOf(pdf);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  Destination destination;
  if (std::string why = OpenQueue(order.queue, destination); !why.empty()) return why;
  std::string medium;
  if (std::string why = ChooseMedium(order.queue, MediaOf(destination), sheets, medium); !why.empty()) return why;
  const std::string sides = SidesFor(duplex);
  // One-sided printing is not checked against the queue, so this refusal arises only with
  // --duplex.
  if (duplex != DuplexBinding::None &&
      !cupsCheckDestSupported(CUPS_HTTP_DEFAULT, destination.dest, destination.info, "sides", sides.c_str())) {
    return "queue " + order.queue + " does not print " + sides + " (its sides are " + SupportedSides(destination) +
           "); leave --duplex out, or print to a queue with a duplex unit";
  }

  Options options;
  // The queue's saved defaults first, as lp takes them, but none that would size the page or
  // turn the sheet: those are the flags' alone.
  for (int i = 0; i < destination.dest->num_options; ++i) {
    const cups_option_t& saved = destination.dest->options[i];
    if (PrintOptionRefusal(saved.name).empty()) options.Add(saved.name, saved.value);
  }
  // Added after the saved defaults so that what the user typed replaces them.
  for (const auto& [name, value] : order.options) options.Add(name, value);
  // These come last and so override both the saved defaults and the user's options of the same
  // names.
  options.Add("print-scaling", "none");
  options.Add("fit-to-page", "false");
  options.Add("media", medium);
  // Sent for one-sided jobs too, so a queue that prints on both sides by default does not decide.
  options.Add("sides", sides);
  options.Add("copies", std::to_string(order.copies));
  return SendFile(pdf, order.queue, destination, JobNameOf(sheets), options, jobId);
}

// Writes one line per destination, such as "office/draft  Second floor  (default)", where the part
// after the slash is the CUPS instance. A server without queues writes nothing and still counts as
// success.
std::string ListQueues(std::ostream& out) {
  if (const std::string why = NoServer(); !why.empty()) return "cannot list the print queues: " + why;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& dest = dests[i];
    out << dest.name;
    if (dest.instance != nullptr) out << '/' << dest.instance;
    const char* info = cupsGetOption("printer-info", dest.num_options, dest.options);
    // A queue made without a description is described by its name.
    if (info != nullptr && *info != '\0' && std::string(info) != dest.name) out << "  " << info;
    if (dest.is_default) out << "  (default)";
    out << '\n';
  }
  cupsFreeDests(count, dests);
  return {};
}
