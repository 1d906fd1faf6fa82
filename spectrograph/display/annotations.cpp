/*
 * Turns chart clicks, stream texts and notepad commands into table entries, keeps them in CSV
 * files and paints them on the charts. A point is entered at once; a slope or region starts in
 * mnuSlope_Click with its first point and is entered by selectionCompleted when the second is
 * known. The click state of the Waterfall carries the selection between those calls, and
 * Annotation keeps the region's label meanwhile. The view and the Waterfall may both be absent, so
 * they are tested before use. Painting goes into the canvas images themselves, after which reshow
 * updates the windows showing them.
 */
#include "spectrograph/display/annotations.h"
#include "spectrograph/state/channel_grid.h"

#include <QColor>
#include <QFile>
#include <QPainter>

#include <cmath>

#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/files/atomic_file.h"
#include "platform/ui_wait.h"
#include "platform/user_prompts.h"
#include "spectrograph/display/annotation_settings.h"
#include "spectrograph/display/chart_layout.h"
#include "spectrograph/display/chart_pointer.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/state/information_stream.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::display {

namespace {

// A point, region or slope entry; a slope is labelled "Slope" whatever text it came with.
AnnotationRec entryOf(const QString& text, double startTime, double stopTime, double f1, double f2,
                      double slope, int chartNum) {
    AnnotationRec rec;
    // kNoSlope decides the kind, so a caller entering a point or region must pass it, not 0: a
    // slope of 0 is a valid slope and would replace the label.
    rec.Text = slope != kNoSlope ? QStringLiteral("Slope") : text;
    rec.StartTime = startTime;
    rec.StopTime = stopTime;
    rec.Freq1 = f1;
    rec.Freq2 = f2;
    rec.Slope = slope;
    rec.ChartNum = static_cast<std::int16_t>(chartNum);
    return rec;
}

// Files read here are small; a larger one is not an annotation or label file.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

common::Result<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return common::Error{file.errorString()};
    // Tested before reading, so an oversized file is never loaded into memory.
    if (file.size() > kMaxFileBytes)
        return common::Error{QStringLiteral("The file is too large")};
    return file.readAll();
}

// A colour number of the settings (&HBBGGRR) as a pixel colour.
QRgb colourFromNumber(const QString& number, QRgb fallback) {
    const auto value = common::leadingNumber(QStringView(number));
    // The range is tested on the number before the conversion, since converting a negative or too
    // large value to an unsigned integer would not be meaningful.
    if (!value.ok() || *value < 0 || *value > 0xFFFFFF)
        return fallback;
    const auto n = static_cast<quint32>(*value);
    // The lowest byte is red, the reverse of QRgb's order: 255 gives pure red and 16711680
    // (0xFF0000) pure blue.
    return qRgb(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF),
                static_cast<int>((n >> 16) & 0xFF));
}

QString colourNumber(const QColor& c) {
    // The inverse of colourFromNumber: red 255, green 128, blue 0 give 255 + 128 * 256 = 33023.
    // Transparency is not kept.
    return QString::number(static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8) |
                           (static_cast<quint32>(c.blue()) << 16));
}

bool yes(const QString& text) {
    // A text that parseBool cannot read counts as no.
    return common::parseBool(text).valueOr(false);
}

}  // namespace

LabelList loadLabelList(const QString& path, platform::UserPrompts& prompts) {
    // The caller can tell three results apart: cancelled set when the user declined to create the
    // file, an empty list after a reported error, and otherwise the labels followed by the two
    // command entries.
    LabelList list;
    if (!QFile::exists(path)) {
        if (prompts.message(QStringLiteral("No Annotations.txt file found...creating one."), QString(),
                            platform::MsgButtons::OkCancel) == platform::MsgResult::Cancel) {
            list.cancelled = true;
            return list;
        }
        // After a successful write control falls through to the normal read, so new and existing
        // files take the same path.
        const common::Status written = platform::writeFileAtomically(path, defaultLabelFileBytes());
        if (!written.ok()) {
            prompts.message(written.errorText());
            return list;
        }
    }
    const auto bytes = readWholeFile(path);
    const auto items = bytes.ok() ? parseLabelFile(*bytes) : common::Result<QStringList>(bytes.error());
    if (!items.ok()) {
        prompts.message(items.errorText());
        return list;
    }
    list.entries = *items;
    // Added after parsing, so they are offered even when the file yields no labels. The blank at
    // the end of "CANCEL " matters: AddSlope looks for the word with that blank.
    list.entries << QStringLiteral("CUSTOM") << QStringLiteral("CANCEL ");
    return list;
}

std::optional<QString> labelForEntry(const QString& entry, platform::UserPrompts& prompts) {
    // A match anywhere in the entry opens the input box, so a label from the file that contains
    // CUSTOM does so too.
    if (!entry.contains(QLatin1String("CUSTOM")))
        return entry;
    const std::optional<QString> answer =
        prompts.input(QStringLiteral("Enter Annotation"), QStringLiteral("FSG Custom Annotation"), QString());
    // Cancelling the box and leaving it empty have the same result: no label.
    if (!answer || answer->isEmpty())
        return std::nullopt;
    return *answer;
}

Annotations::Annotations(AnnotationServices services) : m_s(std::move(services)) {
    // Reads through m_s because services has already been moved from.
    m_hideBetweenEntries = readHideBetweenEntries(m_s.settings);
}

double Annotations::sweepTime(std::int32_t sweep) const {
    Waterfall* w = m_s.waterfall();
    // 0 stands for no time; AddSlope enters nothing for it.
    return w ? w->GetSweepTime(sweep) : 0.0;
}

// ---- pop-up commands -------------------------------------------------------------------------

Annotations::PopupPoint Annotations::popupPoint() const {
    PopupPoint at;
    Waterfall* w = m_s.waterfall();
    if (!w)
        return at;
    const state::ClickState& c = w->state().Click;
    // Any chart number other than 1 counts as the top chart, which keeps the result at 0 or 1.
    at.chart = c.PopupChart == 1 ? 1 : 0;
    at.x = at.chart == 1 ? c.BottomMouseX : c.TopMouseX;
    // The Y value of the click state is used as a frequency in Hz, not as a pixel row; rowOf
    // converts it for drawing.
    at.frequencyHz = at.chart == 1 ? c.BottomMouseY : c.TopMouseY;
    at.sweep = c.MouseSweep;
    return at;
}

void Annotations::mnuAnnotate_Click() {
    AnnotatingPoint = true;
    Annotation.clear();
    // Without a view the label stays empty and the point is still entered.
    if (m_view)
        Annotation = m_view->chooseLabel(Annotation);
    if (Annotation.contains(QLatin1String("CANCEL")))
        Annotation.clear();
    else
        AddAnnotation(Annotation);
    // AddAnnotation clears the flag at its end too, but not when it returns early, and it is not
    // called at all after a cancel.
    AnnotatingPoint = false;
}

void Annotations::mnuAnnotateRegion_Click() {
    Waterfall* w = m_s.waterfall();
    if (!w)
        return;
    state::ClickState& c = w->state().Click;
    // Must be set before AddAnnotation, which checks it to start a region instead of entering a
    // point.
    c.AnnotatingRegion = true;
    Annotation.clear();
    if (m_view)
        Annotation = m_view->chooseLabel(Annotation);
    // Only the flag set above needs undoing here, as no point has been taken yet.
    if (Annotation.contains(QLatin1String("CANCEL"))) {
        Annotation.clear();
        c.AnnotatingRegion = false;
        return;
    }
    AddAnnotation(Annotation);
    // Switched on last, once mnuSlope_Click has put the first corner into RegionX1 and RegionY1.
    c.RegionBandOn = true;
}

// Asks the planner for the angles at time t and waits up to kReplyWaitMs for the answer. Without a
// connection, or when the reply lacks a key, the angle is 0 and the entry is made without it.
JisAngles Annotations::askPlanner(double t) {
    state::InformationStream& peer = m_s.informationStream;
    // One attempt to connect is made per question, and only when the stream is switched on in the
    // options.
    if (!peer.jisConnected() && m_s.options.JISstreamOn)
        peer.ConnectToJISstream();
    if (!peer.jisConnected())
        return {};
    // Emptied before the question is sent; otherwise an earlier reply would end the wait at once
    // and its angles would be taken for this time.
    peer.clearJISreply();
    peer.writeJis(QByteArrayLiteral("P") + common::toWindows1252(common::plainText(t)));
    m_s.log.setStatusText(QStringLiteral("Getting Dorvane data...."));
    // The count is taken after the program's own message, so any increase means that someone else
    // has written since.
    const std::uint64_t askingMessage = m_s.log.statusMessages();
    (void)m_s.wait.wait(kReplyWaitMs, [this, &peer] {
        // A lost connection and Esc end the wait early too, so the user is not held for the full
        // time.
        return !peer.JISreply().isEmpty() || !peer.jisConnected() || m_s.run.EscPressed;
    });
    // The wait is over; a message given meanwhile stays.
    if (m_s.log.statusMessages() == askingMessage)
        m_s.log.setStatusText(QString());
    return jisAngles(peer.JISreply());
}

void Annotations::AddAnnotation(const QString& label) {
    Waterfall* w = m_s.waterfall();
    if (!w)
        return;
    // Point and time are taken before the planner is asked, so a point entry belongs to the place
    // clicked even if the click state changes during the wait.
    const PopupPoint at = popupPoint();
    const double t = sweepTime(at.sweep);
    const JisAngles angles = askPlanner(t);
    state::ClickState& c = w->state().Click;
    // A region only gets its first corner here. Its entry, with the angles for its start time, is
    // made by selectionCompleted.
    if (c.AnnotatingRegion) {
        c.SlopeArmedBottom = at.chart == 1;
        c.SlopeArmedTop = at.chart != 1;
        mnuSlope_Click();
        return;
    }
    (at.chart == 1 ? c.BottomSlopeT1 : c.TopSlopeT1) = t;
    (at.chart == 1 ? c.BottomSlopeF1 : c.TopSlopeF1) = at.frequencyHz;
    if (m_view)
        m_view->showNotePad();
    // Stop time and second frequency 0 together with kNoSlope make this a point.
    AddSlope(t, 0, at.frequencyHz, 0, kNoSlope, at.chart, angles.cml, angles.ioPhase, label);
    // The label is painted directly, without redrawing the other entries; nothing is painted when
    // no filled canvas is on show for this chart.
    if (ChartCanvas* canvas = canvasOf(at.chart)) {
        printLabel(*canvas, at.x, rowOf(at.frequencyHz), label, annotationColour());
        m_s.chartsChanged();
    }
    AnnotatingPoint = false;
}

void Annotations::mnuSlope_Click() {
    Waterfall* w = m_s.waterfall();
    if (!w)
        return;
    const PopupPoint at = popupPoint();
    state::ClickState& c = w->state().Click;
    // One selection at a time: the command stays disabled until the selection ends, as in
    // cancelSlopes.
    w->controls().setEnabled(ControlId::mnuSlope, false);
    const bool bottom = at.chart == 1;
    (bottom ? c.SlopeArmedBottom : c.SlopeArmedTop) = true;
    c.RegionY2 = 0;
    c.RegionX1 = at.x;
    c.RegionY1 = at.frequencyHz;
    (bottom ? c.BottomSlopeT1 : c.TopSlopeT1) = sweepTime(at.sweep);
    (bottom ? c.BottomSlopeF1 : c.TopSlopeF1) = at.frequencyHz;
    if (ChartPointer* pointer = m_s.pointer()) {
        // Drawn twice, a figure leaves the chart as it was.
        pointer->setDrawMode(at.chart, ChartPointer::DrawMode::NotXor);
        // A region shares all the steps above but shows neither the cross nor the request for a
        // second point.
        if (!c.AnnotatingRegion) {
            pointer->drawCross(at.chart, QPointF(at.x, at.frequencyHz), annotationColour());
            m_s.log.setStatusText(QStringLiteral("Click on a second point to establish slope."));
        }
    }
    m_s.chartsChanged();
    if (m_view) {
        m_view->showNotePad();
        m_view->focusAfterEntry(true);
    }
}

QString Annotations::selectionCompleted(const CompletedSelection& s) {
    // The planner is asked even when the selection is not to be recorded. JISwaiting is set for
    // exactly that time, so other code can see that the selection is still being completed.
    Waterfall* w = m_s.waterfall();
    state::ClickState* c = w ? &w->state().Click : nullptr;
    if (c)
        c->JISwaiting = true;
    const JisAngles angles = askPlanner(s.t1);
    if (c)
        c->JISwaiting = false;
    if (s.record) {
        // A region takes the label chosen in mnuAnnotateRegion_Click. A slope passes none, as
        // entryOf names it "Slope".
        if (s.region)
            AddSlope(s.t1, s.t2, s.f1, s.f2, kNoSlope, s.chart, angles.cml, angles.ioPhase, Annotation);
        else
            AddSlope(s.t1, s.t2, s.f1, s.f2, s.slopeKHzPerSecond, s.chart, angles.cml, angles.ioPhase);
    }
    return s.region ? Annotation : QString();
}

void Annotations::cancelSlopes() {
    Waterfall* w = m_s.waterfall();
    if (!w)
        return;
    state::ClickState& c = w->state().Click;
    // With nothing armed the click state and the menu are left as they are, so the call is
    // harmless at any time.
    if (!c.SlopeArmedTop && !c.SlopeArmedBottom && !c.AnnotatingRegion)
        return;
    c.SlopeArmedTop = c.SlopeArmedBottom = false;
    c.AnnotatingRegion = false;
    c.RegionBandOn = false;
    w->controls().setEnabled(ControlId::mnuSlope, true);
}

// ---- entries ---------------------------------------------------------------------------------

bool Annotations::addEntry(const AnnotationRec& rec) {
    // Both user entries and stream entries pass through here, so the limit, the changed mark and
    // the list update are handled in one place. A full table is reported in the status line and
    // the log without a dialog, which would hold up a running observation.
    if (!m_table.add(rec)) {
        const QString text =
            QStringLiteral("The annotation table is full (%1 entries); the annotation was not added.")
                .arg(kMaxAnnotations);
        m_s.log.setStatusText(text);
        m_s.log.AddtoLog(text);
        return false;
    }
    m_table.AnnotationsChanged = true;
    if (m_view)
        m_view->UpdateList();
    return true;
}

void Annotations::AddSlope(double startTime, double stopTime, double f1, double f2, double slope,
                           int chartNum, double cml, double ioPhase, const std::optional<QString>& nType) {
    QString typeText;
    if (nType) {
        // Compared in upper case and with the trailing blank: "Cancel " stops the entry, while a
        // label ending in "cancel" without a blank is accepted.
        if (nType->toUpper().contains(QLatin1String("CANCEL "))) {
            Annotation = QStringLiteral("CANCEL");
            return;
        }
        typeText = *nType;
    }
    if (startTime == 0)
        return;
    AnnotationRec rec = entryOf(typeText, startTime, stopTime, f1, f2, slope, chartNum);
    rec.CML = cml;
    rec.IoPhase = ioPhase;
    // The focus moves only after a successful add; m_hideBetweenEntries tells the view whether the
    // notepad is to be hidden.
    if (addEntry(rec) && m_view)
        m_view->focusAfterEntry(m_hideBetweenEntries);
}

void Annotations::AddLiveAnnotation(const QString& text, double startTime, double stopTime, double f1,
                                    double f2, double slope, int chartNum) {
    if (startTime == 0)
        return;
    (void)addEntry(entryOf(streamTextLabel(text), startTime, stopTime, f1, f2, slope, chartNum));
}

void Annotations::clearAnnotations() {
    // The changed mark and the shown list are not touched; CheckForAnnotationChange asks nothing
    // while the table is empty.
    m_table.clear();
}

// ---- files -----------------------------------------------------------------------------------

bool Annotations::LoadAnnotationFile(const QString& path) {
    if (path.isEmpty() || !QFile::exists(path))
        return false;
    const auto bytes = readWholeFile(path);
    const auto entries =
        bytes.ok() ? parseAnnotationFile(*bytes) : common::Result<std::vector<AnnotationRec>>(bytes.error());
    if (!entries.ok()) {
        m_s.prompts.message(QStringLiteral("There was an error loading the annotation file: \r\n") + path +
                            QStringLiteral("\r\n") + entries.errorText());
        return false;
    }
    m_table.assign(*entries);
    m_table.AnnotationsChanged = false;
    return true;
}

void Annotations::SaveAnnotationFile(const QString& path) {
    if (path.isEmpty())
        return;
    const common::Status written =
        platform::writeFileAtomically(path, annotationFileBytes(m_table.entries()));
    if (!written.ok()) {
        m_s.prompts.message(QStringLiteral("Error writing the annotation file ") + path +
                            QStringLiteral(": ") + written.errorText());
        return;
    }
    // Cleared only after a successful write, so after a failure the user is asked again about
    // saving.
    m_table.AnnotationsChanged = false;
}

void Annotations::cmdExport_Click() {
    QString path;
    // While scanning only the live file counts: a file loaded earlier is another observation, and
    // its annotation file must not be overwritten with these entries.
    const QString live = m_s.run.Scanning ? m_s.liveSaveFile() : QString();
    const QString loaded = m_s.loadedFileName();
    if (!live.isEmpty()) {
        path = annotationFileFor(live);
    } else if (!m_s.run.Scanning && !loaded.isEmpty()) {
        path = annotationFileFor(loaded);
    } else {
        // A run without a live file has no data file to stand beside: the user names the file.
        path = m_s.prompts.saveFileName(QStringLiteral("Save File (Cancel to Abort Save)"),
                                        QStringLiteral("Observation-Annotations.csv"),
                                        QStringLiteral(" CSV spreadsheet (*.csv)"));
        if (path.isEmpty())
            return;
        // Only the part after the last slash is examined, so "run.d/obs" becomes "run.d/obs.csv"
        // while "run.d/obs.txt" keeps its extension.
        if (!path.section(u'/', -1).contains(u'.'))
            path += QStringLiteral(".csv");
    }
    SaveAnnotationFile(path);
}

void Annotations::CheckForAnnotationChange() {
    if (m_table.AnnotationCount() == 0 || !m_table.AnnotationsChanged)
        return;
    // Answering No leaves the changed mark set, so the next call asks again.
    if (m_s.prompts.message(QStringLiteral("Do you want so save these annotations?"), QString(),
                            platform::MsgButtons::YesNo) == platform::MsgResult::Yes)
        cmdExport_Click();
}

void Annotations::cmdDelete_Click(int row) {
    // Must precede entry(row), which throws for a row outside the table.
    if (row < 1 || row > m_table.AnnotationCount())
        return;
    if (m_s.prompts.message(QStringLiteral("Confirm Delete of\r\n") + m_table.entry(row).Text, QString(),
                            platform::MsgButtons::YesNo) != platform::MsgResult::Yes)
        return;
    m_table.remove(row);
    m_table.AnnotationsChanged = true;
    if (m_view)
        m_view->UpdateList();
}

void Annotations::cmdGoToAnnotation_Click(int row) {
    if (row < 1 || row > m_table.AnnotationCount())
        return;
    m_s.goToTime(m_table.entry(row).StartTime);
}

void Annotations::LV_AfterLabelEdit(int row, const QString& text) {
    // The range test comes first because entry(row) would throw. An edit that leaves the text
    // unchanged does not mark the table as changed.
    if (row < 1 || row > m_table.AnnotationCount() || m_table.entry(row).Text == text)
        return;
    m_table.setText(row, text);
    m_table.AnnotationsChanged = true;
}

void Annotations::chkHide_Click(bool ticked) {
    m_hideBetweenEntries = ticked;
    storeHideBetweenEntries(m_s.settings, ticked);
}

QFont Annotations::annotationFont() const {
    const state::ShellOptions& o = m_s.options;
    QFont font(o.AnnotationFontName.isEmpty() ? QStringLiteral("Courier New") : o.AnnotationFontName);
    const double size = common::val(QStringView(o.AnnotationFontSize));
    // Qt needs a size above 0; an unreadable size or one of 200 or more gives 12 points.
    font.setPointSizeF(size > 0 && size < 200 ? size : 12);
    font.setBold(yes(o.AnnotationFontBold));
    font.setItalic(yes(o.AnnotationFontItalic));
    font.setStrikeOut(yes(o.AnnotationFontStrikethru));
    font.setUnderline(yes(o.AnnotationFontUnderline));
    return font;
}

QRgb Annotations::annotationColour() const {
    // The fallback is opaque white, the same colour as the default setting.
    return colourFromNumber(m_s.options.AnnotationColor, 0xFFFFFFFFu);
}

void Annotations::mnuFont_Click() {
    const std::optional<QFont> chosen = m_s.prompts.font(annotationFont());
    if (!chosen)
        return;
    state::ShellOptions& o = m_s.options;
    o.AnnotationFontName = chosen->family();
    // A font set in pixels reports -1 as its point size; annotationFont then uses 12.
    o.AnnotationFontSize = common::plainText(chosen->pointSizeF());
    o.AnnotationFontBold = common::boolText(chosen->bold());
    o.AnnotationFontItalic = common::boolText(chosen->italic());
    o.AnnotationFontStrikethru = common::boolText(chosen->strikeOut());
    o.AnnotationFontUnderline = common::boolText(chosen->underline());
    // Saved at once, but text already painted keeps its old font because nothing is redrawn here.
    storeAnnotationFont(m_s.settings, o);
}

void Annotations::mnuColor_Click() {
    const std::optional<QColor> chosen = m_s.prompts.color(QColor::fromRgb(annotationColour()));
    if (!chosen)
        return;
    m_s.options.AnnotationColor = colourNumber(*chosen);
    storeAnnotationColour(m_s.settings, m_s.options.AnnotationColor);
}

bool Annotations::ShowAnnotations() const {
    return m_s.options.ShowAnnotations;
}

void Annotations::mnuShowAnnotations_Click() {
    // Only the option changes; its effect is seen at the next DrawAnnotations.
    m_s.options.ShowAnnotations = !m_s.options.ShowAnnotations;
    storeShowAnnotations(m_s.settings, m_s.options.ShowAnnotations);
}

// ---- drawing ---------------------------------------------------------------------------------

ChartCanvas* Annotations::canvasOf(int chart) {
    Waterfall* w = m_s.waterfall();
    if (!w)
        return nullptr;
    ShownChart& shown = chart == 1 ? w->picShowBottom() : w->picShowTop();
    // The chart window may be showing any of these four images. The first one shown there that has
    // pixels is used, so a painter is never opened on an empty image.
    for (ChartCanvas* canvas : {&w->PicSpec(), &w->PicSpec2(), &w->picAvgTop(), &w->picAvgBottom()}) {
        if (shown.shows(*canvas) && canvas->columns() > 0 && canvas->rows() > 0)
            return canvas;
    }
    return nullptr;
}

// Converts a frequency to a row, with HiF at row 0 and rows growing towards LowF. The result may
// be fractional, and it is 0 when the frequency range is empty.
double Annotations::rowOf(double frequencyHz) const {
    const double span = m_s.run.HiF - m_s.run.LowF;
    Waterfall* w = m_s.waterfall();
    if (span <= 0 || !w)
        return 0;
    const state::ChannelGrid channels = state::ChannelGrid::of(m_s.run);
    // Without a valid channel grid the scale is linear: from 30 MHz down to 10 MHz on 200 rows, 25
    // MHz lies at 5 / 20 * 200 = row 50.
    if (!channels.valid())
        return (m_s.run.HiF - frequencyHz) / span * w->PicSpec().rows();
    // The grid counts in channels, so the row is stretched to the image height: with 100 channels
    // on 200 rows, channel row 10 becomes 20.
    return channels.rowOfFrequency(frequencyHz) * w->PicSpec().rows() / channels.channels();
}

void Annotations::printLabel(ChartCanvas& canvas, double x, double y, const QString& text, QRgb colour) {
    if (text.isEmpty())
        return;
    QImage& image = canvas.image();
    QPainter p(&image);
    p.setFont(annotationFont());
    p.setPen(QColor::fromRgb(colour));
    // The point (x, y) is the top left corner of the text. The rectangle reaches well past the
    // image, so its edge does not cut text that would still be visible.
    p.drawText(QRectF(x, y, image.width() + 1000.0, image.height() + 1000.0), Qt::AlignLeft | Qt::AlignTop,
               text);
    reshow(canvas);
}

void Annotations::drawLine(ChartCanvas& canvas, double x1, double f1, double x2, double f2, QRgb colour) {
    QImage& image = canvas.image();
    QPainter p(&image);
    p.setPen(QColor::fromRgb(colour));
    p.drawLine(QPointF(x1, rowOf(f1)), QPointF(x2, rowOf(f2)));
    reshow(canvas);
}

void Annotations::drawRegion(ChartCanvas& canvas, double x1, double f1, double x2, double f2) {
    const QRgb colour = annotationColour();
    // The corners may come in any order: the same four sides result when f2 is above f1 or x2 is
    // left of x1.
    drawLine(canvas, x1, f1, x2, f1, colour);
    drawLine(canvas, x2, f1, x2, f2, colour);
    drawLine(canvas, x2, f2, x1, f2, colour);
    drawLine(canvas, x1, f1, x1, f2, colour);
}

void Annotations::reshow(ChartCanvas& canvas) {
    Waterfall* w = m_s.waterfall();
    if (!w)
        return;
    // Both windows are tested because the same canvas can be on show in the top and the bottom
    // one.
    for (ShownChart* shown : {&w->picShowTop(), &w->picShowBottom()}) {
        if (shown->shows(canvas))
            shown->show(canvas);
    }
}

void Annotations::DrawAnnotations() {
    if (!ShowAnnotations())
        return;
    Waterfall* w = m_s.waterfall();
    if (!w)
        return;
    const state::DisplayState& d = w->state();
    const double rate = w->times().sweepPeriod(w->home());
    const double daysPerColumn = rate * d.SweepsPerColumn;
    // Keeps the conversion below from dividing by zero before a sweep period is known.
    if (daysPerColumn <= 0)
        return;
    const double left = d.RunStartTime;
    const double chartEnd = left + d.ChartWidth * daysPerColumn;
    // Date values carry about a microsecond: the column is the nearest whole one.
    auto x = [&](double t) { return std::round((t - left) / daysPerColumn); };
    const double channelRows = 1.0;  // one row per channel width
    const QRgb colour = annotationColour();
    for (const AnnotationRec& r : m_table.entries()) {
        // A region or slope must lie wholly inside the chart; one that sticks out at either side
        // is left out, not clipped. A point has StopTime 0, so only the first test can exclude it.
        if (r.StartTime < left || r.StopTime > chartEnd)
            continue;
        // Any chart number but 0 is taken as the bottom chart, which also covers odd numbers read
        // from a file.
        ChartCanvas* canvas = canvasOf(r.ChartNum != 0 ? 1 : 0);
        if (!canvas)
            continue;
        if (!isSlope(r)) {
            printLabel(*canvas, x(r.StartTime), rowOf(r.Freq1), r.Text, colour);
            if (r.StopTime > 0)
                drawRegion(*canvas, x(r.StartTime), r.Freq1, x(r.StopTime), r.Freq2);
            continue;
        }
        drawLine(*canvas, x(r.StartTime), r.Freq1, x(r.StopTime), r.Freq2, colour);
        // The label is built from the rate and not from the entry's text, so renaming a slope in
        // the notepad does not alter the chart.
        const QString label = QStringLiteral("Slope ") + common::formatNumber(r.Slope, u"#0.0");
        if (r.ChartNum != 0)
            printLabel(*canvas, x(r.StartTime) + 4, rowOf(r.Freq1) - 3 * channelRows, label, colour);
        else
            printLabel(*canvas, x(r.StartTime) - 14, rowOf(r.Freq1) + 14 * channelRows, label, colour);
    }
    // Announced once after all entries, not per figure.
    m_s.chartsChanged();
}

}  // namespace spectrograph::display
