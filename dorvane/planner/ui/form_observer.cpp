/*
 * Edits an observer's position and time zones, with an editor object holding the values and this
 * form showing them. Typing, map moves, city picks, files and the time zone window all feed the
 * editor, and showBoxes then copies its state back to the widgets. The wiring relies on signals
 * that fire only for user actions, so that copying back does not count as new input. Apply, OK and
 * Save put the values through UpdateValues, whose result decides whether OK may close the window.
 */
#include "dorvane/planner/ui/form_observer.h"

#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/ui/artwork.h"
#include "dorvane/planner/ui/form_time_zones.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane::planner::ui {

namespace {

// The two semicolons separate the choices in a Qt file dialog, and the first one is preselected.
const QString kObserverFilter = QStringLiteral("Observer File (*.obs);;Any (*)");

// Forwards mouse events on the map to the form, which is also its parent. The parent deletes its
// children, so m_form stays valid for as long as events can arrive here.
class MapPicture : public QLabel {
public:
    MapPicture(FormObserver* form, const QImage& map) : QLabel(form), m_form(form) {
        setObjectName(QStringLiteral("picMap"));
        setPixmap(QPixmap::fromImage(map));
        // The fixed size keeps the layout from stretching the label, so a mouse position is a map
        // pixel and needs no scaling.
        setFixedSize(kWorldMapWidth, kWorldMapHeight);
        // Without tracking, Qt sends move events only while a button is held, and the position
        // text would not follow a hovering pointer.
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        // The position is fractional and the cast drops the fraction, so 10.7 becomes 10.
        m_form->mapMouseMove(static_cast<int>(event->position().x()),
                             static_cast<int>(event->position().y()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // No position is passed on, so the editor has to go by the moves it was sent before the
        // press.
        if (event->button() == Qt::RightButton)
            m_form->mapRightPress();
    }

private:
    FormObserver* m_form;
};

}  // namespace

FormObserver::FormObserver(PlannerCore& core, const QString& shareFolder, QWidget* parent)
    : QDialog(parent), m_core(core), m_shareFolder(shareFolder), m_editor(core) {
    setObjectName(QStringLiteral("FormObserver"));
    setWindowTitle(QStringLiteral("Observer Parameters"));
    const auto edit = [this](const char* name, const char* tip) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(QString::fromLatin1(tip));
        return e;
    };
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // This keeps Enter in a text box from pressing a button such as Load or Cancel.
        b->setAutoDefault(false);
        return b;
    };
    Txtlat = edit("Txtlat", "The latitude of the Observer.");
    TxtLng = edit("TxtLng", "This is the West Longitude of the Observer.");
    TxtTZ = edit("TxtTZ",
                 "This is the time zone for the selected observer location. Usually this will be the same as "
                 "the system clock time zone.");
    txtSCTZ = edit("txtSCTZ", "This is the time zone that your computer system clock uses.  ");
    chkDetectTZ = new QCheckBox(QStringLiteral("Detect SystemTime Zone "), this);
    chkDetectTZ->setObjectName(QStringLiteral("chkDetectTZ"));
    ChkMakeDefault = new QCheckBox(QStringLiteral("&Keep As Default"), this);
    ChkMakeDefault->setObjectName(QStringLiteral("ChkMakeDefault"));
    // The caption starts empty because showBoxes sets it from the editor.
    cmdEW = button("cmdEW", QString());
    QPushButton* CmdTZ = button("CmdTZ", QStringLiteral("Time Zone"));
    QPushButton* CmdCities = button("CmdCities", QStringLiteral("Cities"));
    QPushButton* CmdLoad = button("CmdLoad", QStringLiteral("&Load"));
    QPushButton* CmdSave = button("CmdSave", QStringLiteral("&Save"));
    QPushButton* CmdApply = button("CmdApply", QStringLiteral("&Apply"));
    QPushButton* CmdOK = button("CmdOK", QStringLiteral("&OK"));
    QPushButton* CmdCancel = button("CmdCancel", QStringLiteral("&Cancel"));
    LBLLatLng = new QLabel(QStringLiteral("Lat/Lng"), this);
    LBLLatLng->setObjectName(QStringLiteral("LBLLatLng"));
    LBLObFileName = new QLabel(QStringLiteral("Observer file name"), this);
    LBLObFileName->setObjectName(QStringLiteral("LBLObFileName"));
    ListRegions = new QListWidget(this);
    ListRegions->setObjectName(QStringLiteral("ListRegions"));
    ListCities = new QListWidget(this);
    ListCities->setObjectName(QStringLiteral("ListCities"));
    m_regionLabel = new QLabel(QStringLiteral("Select Region"), this);
    m_cityLabel = new QLabel(QStringLiteral("Select City"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Latitude:"), this), 0, 0);
    grid->addWidget(Txtlat, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Longitude:"), this), 1, 0);
    grid->addWidget(TxtLng, 1, 1);
    grid->addWidget(cmdEW, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Time Zone:"), this), 2, 0);
    grid->addWidget(TxtTZ, 2, 1);
    grid->addWidget(CmdTZ, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("System Clock Time Zone:"), this), 3, 0);
    grid->addWidget(txtSCTZ, 3, 1);
    grid->addWidget(chkDetectTZ, 3, 2);
    grid->addWidget(ChkMakeDefault, 4, 1);
    grid->addWidget(CmdCities, 4, 2);
    auto* lists = new QGridLayout;
    lists->addWidget(m_regionLabel, 0, 0);
    lists->addWidget(m_cityLabel, 0, 1);
    lists->addWidget(ListRegions, 1, 0);
    lists->addWidget(ListCities, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdLoad, CmdSave, CmdApply, CmdOK, CmdCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new MapPicture(this, worldMap(m_shareFolder)));
    layout->addWidget(LBLLatLng);
    layout->addLayout(grid);
    layout->addLayout(lists);
    layout->addWidget(LBLObFileName);
    layout->addLayout(buttons);
    // A layout gives no room to hidden widgets, so the window opens without space for the lists.
    hideLists();

    // textEdited fires for typing but not for setText. With textChanged, showBoxes would send each
    // text it sets back into the editor, including the trimmed time zones.
    connect(Txtlat, &QLineEdit::textEdited, this, [this](const QString& t) { m_editor.setLatText(t); });
    connect(TxtLng, &QLineEdit::textEdited, this, [this](const QString& t) { m_editor.setLngText(t); });
    connect(TxtTZ, &QLineEdit::textEdited, this, [this](const QString& t) { m_editor.setTZText(t); });
    connect(txtSCTZ, &QLineEdit::textEdited, this, [this](const QString& t) { m_editor.setSCTZText(t); });
    // clicked is used for the same reason, as setChecked in showBoxes does not emit it. The boxes
    // are shown again because the switch may change other values.
    connect(chkDetectTZ, &QCheckBox::clicked, this, [this](bool on) {
        m_editor.setDetect(on);
        showBoxes();
    });
    // toggled does no harm here, because showBoxes never sets this box.
    connect(ChkMakeDefault, &QCheckBox::toggled, this, [this](bool on) { m_editor.ChkMakeDefault = on; });
    connect(cmdEW, &QPushButton::clicked, this, [this] {
        m_editor.cmdEW_Click();
        showBoxes();
    });
    connect(CmdTZ, &QPushButton::clicked, this, &FormObserver::CmdTZ_Click);
    connect(CmdCities, &QPushButton::clicked, this, &FormObserver::CmdCities_Click);
    connect(ListRegions, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { listRegion(item->text()); });
    connect(ListCities, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { listCity(item->text()); });
    connect(CmdLoad, &QPushButton::clicked, this, &FormObserver::CmdLoad_Click);
    connect(CmdSave, &QPushButton::clicked, this, &FormObserver::CmdSave_Click);
    connect(CmdApply, &QPushButton::clicked, this, &FormObserver::CmdApply_Click);
    connect(CmdOK, &QPushButton::clicked, this, &FormObserver::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    showBoxes();
}

// Copies in one direction only, from the editor to the widgets, and has to follow any editor call
// that may change a value. The time zones are trimmed just for display; the editor keeps its own
// text.
void FormObserver::showBoxes() {
    const ObserverBoxes& b = m_editor.boxes();
    Txtlat->setText(b.Txtlat);
    TxtLng->setText(b.TxtLng);
    TxtTZ->setText(b.TxtTZ.trimmed());
    txtSCTZ->setText(b.txtSCTZ.trimmed());
    chkDetectTZ->setChecked(b.chkDetectTZ);
    cmdEW->setText(b.cmdEW);
    LBLObFileName->setText(b.LBLObFileName);
}

void FormObserver::mapMouseMove(int x, int y) {
    const QString text = m_editor.mouseMove(x, y);
    // An empty text leaves the last position showing instead of blanking the label.
    if (!text.isEmpty())
        LBLLatLng->setText(text);
}

void FormObserver::mapRightPress() {
    m_editor.rightButtonPress();
    showBoxes();
}

// The result is not used, since Apply leaves the window open either way.
void FormObserver::CmdApply_Click() {
    m_editor.UpdateValues();
    showBoxes();
}

void FormObserver::CmdOK_Click() {
    // The answer is kept while the boxes are refreshed, so if the window has to stay open it
    // already shows what the editor now holds.
    const bool close = m_editor.UpdateValues();
    showBoxes();
    if (close)
        accept();
}

void FormObserver::CmdLoad_Click() {
    const QString path = m_core.prompts().openFileName(QStringLiteral("Load Observer File"),
                                                       m_core.files().ObserverFileName(), kObserverFilter);
    if (path.isEmpty())
        return;
    // Loading fills the editor and the boxes without calling UpdateValues here; that waits for
    // Apply, OK or Save.
    m_editor.loadFile(path);
    showBoxes();
}

void FormObserver::CmdSave_Click() {
    (void)m_editor.UpdateValues();
    // UpdateValues has run before the file name is asked for, so cancelling the file dialog does
    // not take its effect back.
    showBoxes();
    QString path = m_core.prompts().saveFileName(QStringLiteral("Save Observer File"),
                                                 m_core.files().ObserverFileName(), kObserverFilter);
    if (path.isEmpty())
        return;
    // The ending is added only where there is none: "home" becomes "home.obs", while "home.txt"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".obs");
    m_editor.saveFile(path);
    showBoxes();
}

// Clearing first keeps a second press from listing the regions twice. The city list waits for a
// region to be clicked.
void FormObserver::CmdCities_Click() {
    ListRegions->clear();
    ListRegions->addItems(m_editor.regions());
    ListRegions->show();
    m_regionLabel->show();
}

// The old cities go even when the region has none, so cities of another region cannot be picked
// under it.
void FormObserver::listRegion(const QString& region) {
    ListCities->clear();
    const QStringList cities = m_editor.cities(region);
    if (cities.isEmpty())
        return;
    ListCities->addItems(cities);
    ListCities->show();
    m_cityLabel->show();
}

// The city name is a copy of the item's text, so it outlives the item, which hideLists deletes
// when it clears the list.
void FormObserver::listCity(const QString& city) {
    m_editor.cityPicked(city);
    showBoxes();
    hideLists();
    // The shown lists stretched the window; give that height back.
    layout()->activate();
    // The layout has just been recomputed without the lists, so sizeHint gives the smaller height.
    // The width stays as the user left it.
    resize(width(), sizeHint().height());
}

// Used both for the opening state and after a city is picked. The captions must go with the lists,
// or they would stand over empty space.
void FormObserver::hideLists() {
    ListRegions->clear();
    ListCities->clear();
    ListRegions->hide();
    ListCities->hide();
    m_regionLabel->hide();
    m_cityLabel->hide();
}

// The window lives on the stack and its pick is read before it goes out of scope. The outcome of
// the modal run is not looked at, so timeZonePicked is called however the window was closed.
void FormObserver::CmdTZ_Click() {
    FormTimeZones zones(timeZoneMap(m_shareFolder), this);
    // A runModal that has been set takes the place of exec, so the window can be answered without
    // a user.
    if (runModal) {
        runModal(zones);
    } else {
        zones.exec();
    }
    m_editor.timeZonePicked(zones.PickedTimeZone());
    showBoxes();
}

}  // namespace dorvane::planner::ui
