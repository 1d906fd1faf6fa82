#pragma once
// "Select Antenna": lists the antenna files below the antenna folder by the names written in
// them and hands back the path of the one chosen.

#include "dorvane/skyviews/antenna_finder.h"
#include "dorvane/skyviews/chart_services.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace dorvane::skyviews::ui {

class FormFindAnt : public QDialog {
    Q_OBJECT
public:
    FormFindAnt(const ChartServices& services, QWidget* parent = nullptr);

    // After the dialog: the chosen file's path, "" for "NONE", nothing when nothing was chosen.
    const std::optional<QString>& choice() const { return m_choice; }
    const QString& AntennaPath() const { return m_antennaPath; }
    void DoFind();
    // The folder chooser runs through this, so tests can drive it.
    std::function<int(QDialog&)> runModal;

    void done(int result) override;

private:
    void cmdAntDir_Click();
    void choose();
    void SaveFindSettings();

    const ChartServices& m_services;
    QString m_antennaPath;
    std::vector<QString> m_paths;  // per list line; "" for "NONE"
    std::optional<QString> m_choice;
    QListWidget* List1 = nullptr;
    QLabel* LBLStatus = nullptr;
    QPushButton *cmdAntDir = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;
};

}  // namespace dorvane::skyviews::ui
