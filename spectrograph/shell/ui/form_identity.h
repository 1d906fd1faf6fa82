#pragma once
// "Identity / Antenna": the station's identity and antenna, saved by "Apply and  Exit"; and the
// notes window it opens for the station's standing notes.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace spectrograph::shell {

class Identity;

class FormIdentity : public QDialog {
    Q_OBJECT
public:
    FormIdentity(Identity& identity, QWidget* parent = nullptr);

    QLineEdit* txtObservatory = nullptr;
    QLineEdit* txtObserver = nullptr;
    QLineEdit* txtLat = nullptr;
    QLineEdit* txtLng = nullptr;
    QLineEdit* txtLocation = nullptr;
    QLineEdit* TxtTZ = nullptr;
    QCheckBox* ChkDetectTZ = nullptr;
    QPushButton* cmdNotes = nullptr;
    QComboBox* cmbAntenna = nullptr;
    QLineEdit* txtAz = nullptr;
    QLineEdit* txtEL = nullptr;
    QComboBox* cmbPolarization[2] = {nullptr, nullptr};
    QLineEdit* txtPub = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QFormLayout* buildStationRows();
    QGroupBox* buildAntennaFrame();
    void connectControls();
    void showOpeningTexts(Identity& identity);
    void cmdApplyClick();
    void cmdNotesClick();
    QStringList antennaEntries() const;

    Identity& m_identity;
};

// A text window: "&OK" hands its text back, closing it otherwise keeps the old text.
class FormInfo : public QDialog {
    Q_OBJECT
public:
    FormInfo(const QString& caption, const QString& text, QWidget* parent = nullptr);
    QString text() const;

    QPlainTextEdit* Txt1 = nullptr;
    QPushButton* cmdOK = nullptr;
};

}  // namespace spectrograph::shell
