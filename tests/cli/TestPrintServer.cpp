/*
 * Starts a private CUPS scheduler as a child process, gives it queues that print to files and
 * reads its jobs back through the command line tools. The constructor works in a fixed order:
 * configuration files, the spawn, a wait until the port accepts a connection, then ppdc, and last
 * lpadmin, which needs both the PPD files and a listening server. Later calls reach that server
 * through address_ and its files through folder_. FinishedJob polls JobAttributes until the job
 * reaches an end state. The destructor stops the child and waits for it.
 */
#include "TestPrintServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that cupsd inherits
// the test's environment.
extern char** environ;

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Letter is the default, as on many a queue: an A4 page sent without a medium
// lands on Letter. 11.905 points is 4.2 mm.
std::string DriverFor(const TestQueue& queue) {
  // One driver block per queue. PCFileName must stay the queue's name plus ".ppd", because the
  // constructor passes exactly that path to lpadmin -P. A star marks the default choice of its
  // group.
  return "{\n"
         "  Manufacturer \"Varnholt\"\n"
         "  ModelName \"" +
         queue.name +
         "\"\n"
         "  PCFileName \"" +
         queue.name +
         ".ppd\"\n"
         "  Version 1.0\n"
         "  DriverType custom\n"
         "  ColorDevice No\n"
         // The device takes the PDF pdftopdf makes: what lands on the sheet, in a file.
         "  Filter application/vnd.cups-pdf 0 -\n"
         "  HWMargins 11.905 11.905 11.905 11.905\n" +
         std::string(queue.duplex ? "  Duplex normal\n" : "") +
         "  *MediaSize Letter\n"
         "  MediaSize A4\n"
         "  ColorModel Gray/Grayscale w chunky 0\n"
         "  *Resolution - 8 0 0 0 300dpi\n"
         "}\n";
}

// The request ipptool sends for JobAttributes. $job_id comes from the -d option there and $uri
// from the address on the command line. The STATUS line makes any other answer a failed test,
// which shows in ipptool's exit status.
constexpr const char* kJobAttributesTest = R"({
  NAME "Get-Job-Attributes"
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job_id
  ATTR name requesting-user-name $user
  ATTR keyword requested-attributes all
  STATUS successful-ok
}
)";

// Port 0, left by the zeroed address, lets the kernel choose a free port, and getsockname then
// reads back which one it was.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Saved before close, which may overwrite errno.
    const std::string why = std::strerror(errno);
    close(probe);
    throw std::runtime_error("no free port on 127.0.0.1: " + why);
  }
  // Released before returning, since cupsd has to bind the same port itself.
  close(probe);
  return ntohs(address.sin_port);
}

// True once something accepts a TCP connection on the port. The connection is closed at once and
// no request is sent, so a refusal simply means not yet.
bool Answers(int port) {
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  if (client < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(client);
  return connected;
}

// A deadline, not a measure of speed: what has not happened by then is not coming.
constexpr std::chrono::seconds kPatience{60};

// A failed open leaves the stream in a failed state that the write keeps, so the one check
// afterwards covers both.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

TestPrintServer::TestPrintServer(const std::vector<TestQueue>& queues) {
  // Filters run as the lp user when the test runs as root: they must reach the spool below.
  fs::permissions(folder_.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // ServerRoot, the spool, the cache, the state and the logs each get a folder here, as the
  // configuration below names them; "out" is where Output places the printed files.
  for (const char* name : {"root", "spool", "cache", "state", "log", "out"}) fs::create_directory(folder_.File(name));
  const int port = FreePort();
  address_ = "127.0.0.1:" + std::to_string(port);
  const std::string folder = folder_.Path().string();
  WriteFile(folder_.File("cupsd.conf"),
            "Listen " + address_ +
                "\n"
                "Browsing No\n"
                "LogLevel debug\n"
                "DefaultAuthType None\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                "  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
  // FileDevice Yes is what permits the file: device URIs given to lpadmin below. The directories
  // all point into the test's folder, so the system's own CUPS directories are not used for them.
  WriteFile(folder_.File("cups-files.conf"),
            "FileDevice Yes\n"
            "ServerRoot " +
                folder +
                "/root\n"
                "RequestRoot " +
                folder +
                "/spool\n"
                "TempDir " +
                folder +
                "/spool\n"
                "CacheDir " +
                folder +
                "/cache\n"
                "StateDir " +
                folder +
                "/state\n"
                "AccessLog " +
                folder +
                "/log/access_log\n"
                "ErrorLog " +
                folder +
                "/log/error_log\n"
                "PageLog " +
                folder + "/log/page_log\n");

  // With -f cupsd stays in the foreground, so the pid from posix_spawn is the server's own, and
  // waitpid and kill act on the right process.
  const std::vector<std::string> argv{"/usr/sbin/cupsd",      "-f", "-c",
                                      folder + "/cupsd.conf", "-s", folder + "/cups-files.conf"};
  std::vector<char*> arguments;
  // These pointers lead into the strings of argv, which must therefore stay alive and unchanged
  // until the spawn. The cast only meets the char* const[] signature.
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::string console = folder + "/log/console";
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Has to follow the opening of standard output: it duplicates that descriptor, so both streams
  // end up in log/console, which Log reads.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int spawnError = posix_spawn(&cupsd_, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number, so the text is made from the result and not from errno.
  if (spawnError != 0) throw std::runtime_error(std::string("cannot start cupsd: ") + std::strerror(spawnError));

  // Started when it answers on its port; ended when it exits first.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!Answers(port)) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("cupsd did not listen on " + address_ + ":\n" + Log());
    }
    int status = 0;
    // WNOHANG gives 0 while cupsd still runs and its pid once it has ended, so a bad configuration
    // is reported at once instead of after the whole deadline.
    if (waitpid(cupsd_, &status, WNOHANG) == cupsd_) {
      // The child has been reaped, so the pid no longer names it and must not be signalled or
      // waited for again.
      cupsd_ = -1;
      throw std::runtime_error("cupsd ended before it listened on " + address_ + ":\n" + Log());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  std::string drivers = "#include <media.defs>\n";
  for (const TestQueue& queue : queues) drivers += DriverFor(queue);
  WriteFile(folder_.File("queues.drv"), drivers);
  // ppdc reads the margins' decimals by the locale: under de_DE "11.905" would make no margin at all.
  const ToolResult ppdc = RunProgram({"env", "LC_ALL=C", "ppdc", "-d", folder, folder + "/queues.drv"});
  if (ppdc.exitStatus != 0) throw std::runtime_error("ppdc: " + ppdc.standardError);
  for (const TestQueue& queue : queues) {
    // After -p, -E enables the queue and makes it accept jobs, which is why a refusing queue needs
    // cupsreject as a further step.
    const ToolResult added = Run({"lpadmin", "-h", address_, "-p", queue.name, "-E", "-v",
                                  "file:" + Output(queue.name).string(), "-P", folder + "/" + queue.name + ".ppd"});
    if (added.exitStatus != 0) throw std::runtime_error("lpadmin: " + added.standardError + "\n" + Log());
    if (queue.accepting) continue;
    const ToolResult rejecting = Run({"cupsreject", "-h", address_, queue.name});
    if (rejecting.exitStatus != 0) throw std::runtime_error("cupsreject: " + rejecting.standardError);
  }
}

TestPrintServer::~TestPrintServer() {
  // Also keeps kill from a pid of -1, which would signal every process the user is allowed to
  // signal.
  if (cupsd_ <= 0) return;
  kill(cupsd_, SIGTERM);
  int status = 0;
  // Waits for the real end and retries when a signal interrupts the wait. folder_ is destroyed
  // after this body, so cupsd is gone before its folder object is.
  while (waitpid(cupsd_, &status, 0) < 0 && errno == EINTR) {
  }
}

// Goes through env, so the variable is set for this one program and the test's own environment
// stays as it was.
ToolResult TestPrintServer::Run(const std::vector<std::string>& argv) const {
  std::vector<std::string> withServer{"env", "CUPS_SERVER=" + address_};
  withServer.insert(withServer.end(), argv.begin(), argv.end());
  return RunProgram(withServer);
}

fs::path TestPrintServer::Output(const std::string& queue) const { return folder_.File("out") / (queue + ".pdf"); }

std::map<std::string, std::string> TestPrintServer::JobAttributes(const std::string& queue, int jobId) const {
  const fs::path test = folder_.File("get-job-attributes.test");
  // The request is the same for each job, so the file is written on the first call and used again
  // afterwards.
  if (!fs::exists(test)) WriteFile(test, kJobAttributesTest);
  const ToolResult result = RunProgram({"ipptool", "-tv", "-d", "job_id=" + std::to_string(jobId),
                                        "ipp://" + address_ + "/printers/" + queue, test.string()});
  if (result.exitStatus != 0) {
    throw std::runtime_error("ipptool: " + result.standardOutput + result.standardError);
  }
  // "        job-state (enum) = completed"
  static const std::regex line(R"(^\s*([A-Za-z0-9_-]+) \([^)]*\) = (.*)$)");
  std::map<std::string, std::string> attributes;
  std::istringstream lines(result.standardOutput);
  for (std::string text; std::getline(lines, text);) {
    std::smatch match;
    // Takes "job-state" and "completed" from the sample line above; lines of another shape are
    // skipped, and a name that comes twice keeps its last value.
    if (std::regex_match(text, match, line)) attributes[match[1]] = match[2];
  }
  return attributes;
}

std::map<std::string, std::string> TestPrintServer::FinishedJob(const std::string& queue, int jobId) const {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    std::map<std::string, std::string> attributes = JobAttributes(queue, jobId);
    // Indexing adds an empty entry when ipptool printed no job-state, and the check below treats
    // that as a failure at once rather than polling on.
    const std::string& state = attributes["job-state"];
    if (state == "completed" || state == "aborted" || state == "canceled") return attributes;
    if (state.empty() || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("job " + std::to_string(jobId) + " did not end (state \"" + state + "\"):\n" + Log());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// A log that does not exist yet adds nothing, so this can be called at any stage of the start.
std::string TestPrintServer::Log() const {
  std::string log;
  for (const char* name : {"log/console", "log/error_log"}) {
    std::ifstream in(folder_.File(name));
    log += std::string(std::istreambuf_iterator<char>(in), {});
  }
  return log;
}

// For queue "Q", "request id is Q-12 (1 file(s))" gives 12. Without a match the result is 0, and
// the first match wins when there are several.
int JobNumberIn(const std::string& text, const std::string& queue) {
  const std::regex id(queue + "-([0-9]+)");
  std::smatch match;
  if (!std::regex_search(text, match, id)) return 0;
  return std::stoi(match[1]);
}

}  // namespace testsupport
