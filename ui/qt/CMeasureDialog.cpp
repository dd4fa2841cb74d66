/*
 * Shows the Measure dialog on Qt: moves the fields between the controls and core_, and displays
 * the outcome and pictures the core hands back. Each result row's list item carries its index in
 * the outcome's rows; OnRowSelected passes that index to the core, and ShowPicture puts a sheet's
 * picture in the label. picture_ keeps the image apart from the scaled copy in the label, and is
 * emptied wherever the label is cleared.
 */
#include "CMeasureDialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

#include "DataExchange.h"
#include "DialogTemplates.h"
#include "Pictures.h"
#include "ResourceIds.h"

namespace {

constexpr int kRowRole = Qt::UserRole;
// Upper and lower case are listed separately because a file dialog may match name filters by case.
constexpr const char* kFilesToMeasure =
    "Prints and scans (*.pdf *.PDF *.tif *.tiff *.TIF *.TIFF *.png *.PNG *.jpg *.jpeg *.JPG *.JPEG *.pwg *.ras);;"
    "All files (*)";
// ChooseReportFile both offers these two texts and compares the chosen filter with them, so each
// must stay a single shared constant.
constexpr const char* kJsonReport = "JSON, as framepages measure --json prints it (*.json)";
constexpr const char* kTableReport = "Table, as framepages measure prints it (*.txt)";

// Adds full opacity above the 0xRRGGBB value: 0x1E7B34 becomes 0xFF1E7B34.
QColor ColourOf(std::uint32_t rgb) { return QColor(QRgb(0xFF000000u | rgb)); }

QPolygonF Outline(const std::array<measure::Point, 4>& corners, double scale, QPointF origin) {
  QPolygonF outline;
  for (const measure::Point& corner : corners) outline << origin + QPointF(corner.x * scale, corner.y * scale);
  return outline;
}

// The sheet as the main window draws its frames: the sheet white on gray, the
// nominal frames dashed, the measured ones solid.
QImage DrawSheet(const SheetDrawing& drawing, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0xC0, 0xC0, 0xC0));
  // No sheet size means plain gray, and it keeps the scale below from dividing by zero.
  if (drawing.width <= 0.0 || drawing.height <= 0.0) return image;
  constexpr double kMargin = 8.0;
  // The smaller ratio fits both ways. For a 210 x 297 sheet in 300 x 400 pixels, 284 / 210 is 1.35
  // and 384 / 297 is 1.29, so 1.29 is used and the sheet starts at about (14, 8).
  const double scale =
      std::min((size.width() - 2 * kMargin) / drawing.width, (size.height() - 2 * kMargin) / drawing.height);
  const QPointF origin((size.width() - drawing.width * scale) / 2.0, (size.height() - drawing.height * scale) / 2.0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(origin, QSizeF(drawing.width * scale, drawing.height * scale)), Qt::white);
  painter.setPen(QPen(Qt::black, 1.0));
  painter.drawRect(QRectF(origin, QSizeF(drawing.width * scale, drawing.height * scale)));
  QPen nominal(QColor(0x1F, 0x4E, 0xA8), 1.0, Qt::DashLine);
  painter.setPen(nominal);
  for (const auto& frame : drawing.nominal) painter.drawPolygon(Outline(frame, scale, origin));
  painter.setPen(QPen(QColor(0xC6, 0x28, 0x28), 1.5));
  // Drawn last, so a measured frame lies over a nominal one in the same place.
  for (const auto& frame : drawing.measured) painter.drawPolygon(Outline(frame, scale, origin));
  return image;
}

}  // namespace

CMeasureDialog::CMeasureDialog(MeasureFields fields, QWidget* parent)
    : framework::Dialog(MeasureTemplate(), LoadIconResource, parent),
      core_(*this, std::move(fields)),
      progress_(
          *this, [this] { core_.RequestCancel(); }, [this] { return core_.RequestClose(); }) {
  // Without this Qt sends the dialog no drag or drop events.
  setAcceptDrops(true);
}

bool CMeasureDialog::OnInitDialog() {
  framework::Dialog::OnInitDialog();
  setWindowIcon(LoadIconResource(IDI_APP_ICON));
  connect(ControlAs<QPushButton>(IDC_MEASURE_RUN), &QPushButton::clicked, this, &CMeasureDialog::OnMeasure,
          Qt::UniqueConnection);
  connect(ControlAs<QPushButton>(IDC_MEASURE_BROWSE), &QPushButton::clicked, this, &CMeasureDialog::OnBrowse,
          Qt::UniqueConnection);
  connect(ControlAs<QPushButton>(IDC_MEASURE_SAVE), &QPushButton::clicked, this, &CMeasureDialog::OnSaveReport,
          Qt::UniqueConnection);
  connect(Results(), &QListWidget::currentItemChanged, this, &CMeasureDialog::OnRowSelected, Qt::UniqueConnection);
  // Starts from the empty state: no rows, no picture, and saving disabled until there is a report.
  ShowOutcome(nullptr);
  return true;
}

void CMeasureDialog::OnRowSelected(QListWidgetItem* item) {
  // The item is null when the list has no current row, and the line with the program's messages
  // carries no index; neither selects a picture.
  if (item != nullptr && item->data(kRowRole).isValid()) core_.SelectRow(item->data(kRowRole).toULongLong());
}

QListWidget* CMeasureDialog::Results() const { return ControlAs<QListWidget>(IDC_MEASURE_RESULTS); }
QLabel* CMeasureDialog::PictureLabel() const { return ControlAs<QLabel>(IDC_MEASURE_PICTURE); }

void CMeasureDialog::ReadFields(MeasureFields& fields) {
  framework::DataExchange fromControls(*this, true);
  fields.Exchange(fromControls);
}

void CMeasureDialog::ShowFields(const MeasureFields& fields) {
  // One Exchange serves both directions and so takes its fields as changeable; the copy keeps the
  // caller's constant.
  MeasureFields shown = fields;
  framework::DataExchange toControls(*this, false);
  shown.Exchange(toControls);
}

void CMeasureDialog::FocusField(int id) { framework::fields::FocusAndSelect(*this, id); }

std::optional<std::string> CMeasureDialog::ChooseFileToMeasure(const std::string& current) {
  const QString chosen =
      QFileDialog::getOpenFileName(this, QStringLiteral("Choose the file to measure"), QString::fromStdString(current),
                                   QString::fromUtf8(kFilesToMeasure));
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

std::optional<std::pair<std::string, ReportFormat>> CMeasureDialog::ChooseReportFile(const std::string& suggested) {
  // Goes in as the filter selected at first and comes back as the one the user left selected.
  QString filter = QString::fromUtf8(kJsonReport);
  const QString chosen = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save the report"), QString::fromStdString(suggested),
      QString::fromUtf8(kJsonReport) + QStringLiteral(";;") + QString::fromUtf8(kTableReport), &filter);
  if (chosen.isEmpty()) return std::nullopt;
  // The filter decides the format, not the name typed: "report.txt" saved under the JSON filter is
  // written as JSON.
  const ReportFormat format = filter == QString::fromUtf8(kTableReport) ? ReportFormat::Table : ReportFormat::Json;
  return std::make_pair(chosen.toStdString(), format);
}

void CMeasureDialog::ShowOutcome(const MeasureOutcome* outcome) {
  QListWidget* results = Results();
  results->clear();
  auto* summary = ControlAs<QLabel>(IDC_MEASURE_SUMMARY);
  // Saving depends on there being a report, not on the verdict: pages that differ can be saved
  // too.
  ControlAs<QPushButton>(IDC_MEASURE_SAVE)->setEnabled(outcome != nullptr && outcome->measured.reported);
  if (outcome == nullptr) {
    summary->setText(QString());
    PictureLabel()->clear();
    picture_ = QImage();
    return;
  }
  summary->setText(QString::fromStdString(outcome->summary));
  for (std::size_t index = 0; index < outcome->rows.size(); ++index) {
    const MeasureRow& row = outcome->rows[index];
    // An item is up to three lines, such as "Page 3, sheet 2: matches", then the diagnosis and the
    // values where there are any.
    std::string text = "Page " + std::to_string(row.page) + ", sheet " + std::to_string(row.sheet) + ": " + row.verdict;
    if (!row.diagnosis.empty()) text += "\n" + row.diagnosis;
    if (!row.values.empty()) text += "\n" + row.values;
    auto* item = new QListWidgetItem(QString::fromStdString(text), results);
    item->setForeground(ColourOf(row.colour));
    // The index must match the place in outcome->rows, because the core gets just this number
    // back.
    item->setData(kRowRole, QVariant::fromValue<qulonglong>(index));
  }
  if (!outcome->said.empty()) {
    auto* said = new QListWidgetItem(QString::fromStdString(outcome->said).trimmed(), results);
    // Enabled but not selectable, as it stands for no page.
    said->setFlags(Qt::ItemIsEnabled);
  }
  if (!outcome->rows.empty()) {
    const QSignalBlocker quiet(results);  // the core shows the first row's picture itself
    results->setCurrentRow(0);
  } else {
    // With no row there is no sheet to show, so the last measure's picture must not stay.
    PictureLabel()->clear();
    picture_ = QImage();
  }
}

void CMeasureDialog::ShowPicture(const SheetPicture& picture) {
  QLabel* label = PictureLabel();
  const QSize room = label->contentsRect().size();
  // An overlay path comes before a drawing; with neither, the picture is emptied.
  if (!picture.overlayPath.empty()) {
    picture_ = QImage(QString::fromStdString(picture.overlayPath));
  } else if (picture.drawing) {
    picture_ = DrawSheet(*picture.drawing, room);
  } else {
    picture_ = QImage();
  }
  // Also true when the overlay file could not be loaded, so a missing file shows an empty label.
  if (picture_.isNull()) {
    label->clear();
    return;
  }
  // Fitted without distortion: a 2000 x 1000 overlay in a room of 300 x 400 becomes 300 x 150. A
  // drawing was made at the size of the room and keeps it.
  label->setPixmap(QPixmap::fromImage(picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CMeasureDialog::CloseLater() {
  // Queued, so the dialog is rejected from the event loop after the core's call has returned.
  QMetaObject::invokeMethod(
      this, [this] { reject(); }, Qt::QueuedConnection);
}

void CMeasureDialog::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Takes exactly one local file, and none while a measure runs; without acceptance here Qt does
  // not deliver the drop.
  if (urls.size() == 1 && urls.front().isLocalFile() && !core_.Measuring()) event->acceptProposedAction();
}

void CMeasureDialog::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Several files are refused as a whole rather than measuring the first.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  // The core gets a plain path, without the URL's scheme.
  core_.DropFile(urls.front().toLocalFile().toStdString());
  event->acceptProposedAction();
}
