#pragma once
// Annotations on the charts: the pop-up commands "Annotate", "Annotate Region" and "Find Slope
// between Points", the second point of a slope or region, the entries of the notepad (added,
// deleted, relabelled, saved, looked up), the annotation file of a data file and the drawing
// of every entry over the charts after a full redraw.

#include <QByteArray>
#include <QFont>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "spectrograph/display/annotation_table.h"
#include "spectrograph/display/chart_commands.h"

namespace platform {
class SettingsStore;
class UiWait;
class UserPrompts;
}  // namespace platform
namespace spectrograph::state {
struct RunState;
struct ShellOptions;
class InformationStream;
class SessionLog;
}  // namespace spectrograph::state

namespace spectrograph::display {

class ChartCanvas;
class ChartPointer;
class Waterfall;

// The notepad window and the label window as the commands use them.
class AnnotationView {
public:
    virtual ~AnnotationView() = default;
    // Refills the list from the table (UpdateList).
    virtual void UpdateList() = 0;
    // Shows the notepad, not modally.
    virtual void showNotePad() = 0;
    // After a new entry: the main window (true) or the notepad takes the focus.
    virtual void focusAfterEntry(bool mainWindow) = 0;
    // Opens the label window modally at the pointer; returns the label it leaves (Annotation).
    virtual QString chooseLabel(const QString& annotation) = 0;
};

struct AnnotationServices {
    state::RunState& run;
    state::ShellOptions& options;
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    platform::UiWait& wait;
    // The planner's information stream, asked for the angles of a point.
    state::InformationStream& informationStream;
    // The charts and their mouse handlers (null before they exist).
    std::function<Waterfall*()> waterfall;
    std::function<ChartPointer*()> pointer;
    state::SessionLog& log;
    // The live-save file of the run (empty when none) and the loaded data file.
    std::function<QString()> liveSaveFile;
    std::function<QString()> loadedFileName;
    // Shows the view that starts at a date value (SetChartTimes without an end, then redraw).
    std::function<void(double start)> goToTime;
    std::function<void()> chartsChanged;
};

// The label window's list: the items of "Annotations.txt" and "CUSTOM", "CANCEL ".
struct LabelList {
    QStringList entries;
    // Set when the user refused to create a missing label file: the label becomes "CANCEL".
    bool cancelled = false;
};
// Reads (or, when the user agrees, first creates) the label file.
LabelList loadLabelList(const QString& path, platform::UserPrompts& prompts);
// The label a click on an entry gives, or nullopt to leave it unchanged ("CUSTOM" answered empty).
std::optional<QString> labelForEntry(const QString& entry, platform::UserPrompts& prompts);

class Annotations final : public ChartAnnotationCommands {
public:
    static constexpr int kReplyWaitMs = 5000;
    explicit Annotations(AnnotationServices services);

    void setView(AnnotationView* view) { m_view = view; }
    // Refills the notepad's list from the table.
    void UpdateList() {
        if (m_view)
            m_view->UpdateList();
    }
    AnnotationTable& table() { return m_table; }
    const AnnotationTable& table() const { return m_table; }

    // The pop-up commands, at the press that opened the menu (the click state).
    void mnuAnnotate_Click() override;
    void mnuAnnotateRegion_Click() override;
    void mnuSlope_Click() override;
    QString selectionCompleted(const CompletedSelection& selection) override;
    void AddAnnotation(const QString& label);
    // Disarms both charts (a full redraw loses the first point's cross).
    void cancelSlopes();

    // Entries.
    void AddSlope(double startTime, double stopTime, double f1, double f2, double slope, int chartNum,
                  double cml, double ioPhase, const std::optional<QString>& nType = std::nullopt);
    void AddLiveAnnotation(const QString& text, double startTime, double stopTime, double f1, double f2,
                           double slope, int chartNum);
    void clearAnnotations();

    // Files.
    bool LoadAnnotationFile(const QString& path);
    void SaveAnnotationFile(const QString& path);

    // The notepad's commands (rows numbered from 1).
    void cmdExport_Click();
    void CheckForAnnotationChange();
    void cmdDelete_Click(int row);
    void cmdGoToAnnotation_Click(int row);
    void LV_AfterLabelEdit(int row, const QString& text);
    bool HideBetweenEntries() const { return m_hideBetweenEntries; }
    void chkHide_Click(bool ticked);
    void mnuFont_Click();
    void mnuColor_Click();

    // View menu.
    bool ShowAnnotations() const;
    void mnuShowAnnotations_Click();

    // Drawing.
    void DrawAnnotations();
    QFont annotationFont() const;
    QRgb annotationColour() const;

    QString Annotation;  // the label chosen in the label window
    bool AnnotatingPoint = false;

private:
    bool addEntry(const AnnotationRec& rec);
    JisAngles askPlanner(double t);
    // Chart row of a frequency (HiF at the top).
    double rowOf(double frequencyHz) const;
    void printLabel(ChartCanvas& canvas, double x, double y, const QString& text, QRgb colour);
    void drawLine(ChartCanvas& canvas, double x1, double f1, double x2, double f2, QRgb colour);
    void drawRegion(ChartCanvas& canvas, double x1, double f1, double x2, double f2);
    // The chart showing the canvas shows it again as drawn now.
    void reshow(ChartCanvas& canvas);
    // The canvas the chart shows (null when it shows none).
    ChartCanvas* canvasOf(int chart);
    double sweepTime(std::int32_t sweep) const;
    // The pop-up's chart, its column and frequency and the sweep there.
    struct PopupPoint {
        int chart = 0;
        double x = 0;
        double frequencyHz = 0;
        std::int32_t sweep = 0;
    };
    PopupPoint popupPoint() const;

    AnnotationServices m_s;
    AnnotationView* m_view = nullptr;
    AnnotationTable m_table;
    bool m_hideBetweenEntries = true;
};

}  // namespace spectrograph::display
