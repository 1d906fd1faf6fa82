/*
 * Keeps the observer window's edits in box texts and working copies until they are applied. Each
 * setter writes both and marks the editor changed. UpdateValues asks for confirmation, parses the
 * working copies, checks their ranges and passes the site on in degrees west, after which
 * ShowValues refills the boxes from the planner state. Loading a file or picking a city only fills
 * boxes, so either still needs an apply.
 */
#include "dorvane/planner/observer_editor.h"

#include "common/lat_lng.h"
#include "common/number_text.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/planner/observer_file.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/planner_settings.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <QFile>

#include <cmath>

namespace dorvane::planner {

namespace {

// Both ends of the city list carry this text and cityPicked compares with it, so the list and the
// test must share it.
const QString kCancelEntry = QStringLiteral("<CANCEL>");

// The argument is in degrees west whatever the display. West 90 gives the text of 270 when the
// display is not "W", and of 90 when it is.
QString lngDisplayText(double longitudeWest, const QString& displayWest) {
    return displayWest != QLatin1String("W") ? common::LngToDMS(360.0 - longitudeWest)
                                             : common::LngToDMS(longitudeWest);
}

}  // namespace

// The applied angles are kept as text because UpdateValues compares them with the box texts. The
// display convention must be set before ShowValues, which formats the longitude by it.
ObserverEditor::ObserverEditor(PlannerCore& core) : m_core(core) {
    const engine::PlannerState& s = core.state();
    m_displayWest = core.display().DisplayWest();
    m_fileName = core.files().ObserverFileName();
    m_appliedLat = common::LatToDMS(s.observer.ObserverLat);
    m_appliedLng = common::LngToDMS(s.observer.ObserverLong);
    m_appliedClockZone = s.zones.SystemClockTZ;
    ShowValues();
}

// Drops pending edits: boxes and working copies are both rewritten from the state. It also
// refreshes the latitude and longitude texts held in the state itself.
void ObserverEditor::ShowValues() {
    engine::PlannerState& s = m_core.state();
    m_boxes.cmdEW = m_displayWest;
    m_boxes.chkDetectTZ = s.zones.UseDetectedTZ;
    m_boxes.LBLObFileName = QStringLiteral("Observer File: ") + m_fileName;
    s.observer.ObserverLatText = common::LatToDMS(s.observer.ObserverLat);
    m_boxes.Txtlat = s.observer.ObserverLatText;
    DisplayLongitude(s.observer.ObserverLong);
    m_boxes.TxtTZ = common::plainText(s.observer.ObserverTZ);
    m_boxes.txtSCTZ = common::plainText(s.zones.SystemClockTZ);
    // UpdateValues and saveFile read these copies, not the boxes, so they have to be refilled
    // together with them.
    m_latText = m_boxes.Txtlat;
    m_lngText = m_boxes.TxtLng;
    m_tzText = common::strText(s.observer.ObserverTZ);
    m_sctzText = m_boxes.txtSCTZ;
    m_changed = false;
}

// The text left in the state follows the display convention, while the number it came from stays
// in degrees west.
void ObserverEditor::DisplayLongitude(double longitudeWest) {
    const QString text = lngDisplayText(longitudeWest, m_displayWest);
    m_core.state().observer.ObserverLongText = text;
    m_boxes.TxtLng = text;
}

// As in the other setters, setting the same text again still counts as a change; only the
// comparison in UpdateValues clears the mark.
void ObserverEditor::setLatText(const QString& text) {
    m_boxes.Txtlat = m_latText = text;
    m_changed = true;
}
void ObserverEditor::setLngText(const QString& text) {
    m_boxes.TxtLng = m_lngText = text;
    m_changed = true;
}
void ObserverEditor::setTZText(const QString& text) {
    m_boxes.TxtTZ = m_tzText = text;
    m_changed = true;
}
void ObserverEditor::setSCTZText(const QString& text) {
    m_boxes.txtSCTZ = m_sctzText = text;
    m_changed = true;
}

// Clearing the tick keeps both zones as they stand and does not mark a change; UpdateValues finds
// it by comparing the tick with the state.
void ObserverEditor::setDetect(bool ticked) {
    m_boxes.chkDetectTZ = ticked;
    if (!ticked)
        return;
    // The sign is turned for the boxes: a system zone of -5 hours is entered as 5 in both.
    const QString zone = common::plainText(-engine::AstroRoutines::GetSystemTimeZoneHours(m_core.clock()));
    setTZText(zone);
    setSCTZText(zone);
}

void ObserverEditor::cmdEW_Click() {
    const QString previous = m_displayWest;
    m_displayWest = m_displayWest != QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("W");
    m_boxes.cmdEW = m_displayWest;
    // The box keeps the place it shows: its text is re-read in the old convention.
    double west = m_core.state().observer.ObserverLong;
    const double typed = common::DMSToLng(m_lngText);
    // With "270" typed under E, west becomes 90 and the box then shows 90 under W. Text that is no
    // number or is out of range is replaced by the longitude in force.
    if (startsWithNumber(m_lngText) && typed >= 0.0 && typed <= 360.0) {
        west = previous == QLatin1String("E") ? 360.0 - typed : typed;
    }
    m_boxes.TxtLng = m_lngText = lngDisplayText(west, m_displayWest);
    // Keeps UpdateValues from treating the boxes as unchanged when only the convention was
    // switched.
    m_ewToggled = true;
    m_changed = true;
}

void ObserverEditor::timeZonePicked(double zone) {
    if (zone >= 99.0)
        return;
    setTZText(common::strText(zone));
}

QString ObserverEditor::mouseMove(int x, int y) {
    const double lat = 90.0 - kDegreesPerPixel * y;
    // Row 320 gives exactly -90 and is still on the map. Below it the last stored position is
    // kept, so a right click there uses that one.
    if (lat < -90.0)
        return QString();
    // Column 0 is 180 and column 320 is 0. Further right the value turns negative and wraps to
    // degrees west: column 480 gives -90, then 270.
    double lng = 180.0 - kDegreesPerPixel * x;
    if (lng < 0.0)
        lng = 360.0 + lng;
    m_pointerLat = lat;
    m_pointerLng = lng;
    const QString lngText =
        m_displayWest != QLatin1String("W")
            ? QStringLiteral("   Lng:") + common::LngToDMS(360.0 - lng) + QStringLiteral(" E")
            : QStringLiteral("   Lng:") + common::LngToDMS(lng) + QStringLiteral(" W");
    return QStringLiteral("Lat: ") + common::LatToDMS(lat) + lngText;
}

// Before the first pointer move the stored position is 0, 0. Going through the setters marks the
// change.
void ObserverEditor::rightButtonPress() {
    setLatText(common::LatToDMS(m_pointerLat));
    setLngText(lngDisplayText(m_pointerLng, m_displayWest));
}

QString ObserverEditor::placeFilePath() const {
    return m_core.programFolder() + QStringLiteral("/latlng.txt");
}

// The place file is read again on each call, so nothing is cached between lists.
QStringList ObserverEditor::regions() const {
    return placeRegions(readPlaceFile(placeFilePath()));
}

QStringList ObserverEditor::cities(const QString& region) const {
    QStringList list = placeCities(readPlaceFile(placeFilePath()), region);
    // An unknown region stays an empty list, without the cancel entries.
    if (list.isEmpty())
        return list;
    list.prepend(kCancelEntry);
    list.append(kCancelEntry);
    return list;
}

// The city is searched for by its whole line, so it must be passed back exactly as the list gave
// it.
void ObserverEditor::cityPicked(const QString& city) {
    if (city == kCancelEntry)
        return;
    const std::optional<PlaceCoordinates> at = placeCoordinates(readPlaceFile(placeFilePath()), city);
    if (!at)
        return;
    setLatText(common::LatToDMS(at->latitude));
    setLngText(common::LngToDMS(at->longitude));
}

// Every check comes before the first write to the planner, so a false return leaves the planner
// and the typed texts as they were.
bool ObserverEditor::UpdateValues() {
    engine::PlannerState& s = m_core.state();
    platform::UserPrompts& prompts = m_core.prompts();
    const double zone = common::val(m_tzText);
    const double clockZone = common::val(m_sctzText);
    // Text typed back to the applied values is no change. The detection tick is compared
    // separately below, so it can still bring up the question.
    if (clockZone == m_appliedClockZone && m_latText == m_appliedLat && m_lngText == m_appliedLng &&
        zone == s.observer.ObserverTZ && !m_ewToggled) {
        m_changed = false;
    }
    const bool anyChange = m_latText != m_appliedLat || m_lngText != m_appliedLng ||
                           s.observer.ObserverTZ != zone || s.zones.SystemClockTZ != clockZone || m_changed ||
                           m_boxes.chkDetectTZ != s.zones.UseDetectedTZ;
    if (anyChange) {
        const platform::MsgResult answer = prompts.message(
            QStringLiteral("If you want to keep these parameters\r\nthen todays predictions will be \r\n"
                           "recalculated.  Select OK to continue\r\nor Cancel to restore last settings."),
            QStringLiteral("Update Parameters Message"), platform::MsgButtons::OkCancel);
        if (answer != platform::MsgResult::Ok) {
            prompts.message(QStringLiteral("Previous values restored"),
                            QStringLiteral("Observer Parameters."));
            // A toggle or a loaded file may have altered these two, so they are taken back before
            // ShowValues uses them. The true result lets the window close.
            m_displayWest = m_core.display().DisplayWest();
            m_fileName = m_core.files().ObserverFileName();
            ShowValues();
            return true;
        }
        const double lat = common::DMSToLat(m_latText);
        // The range is tested in negated form so that a value that is not a number is refused too.
        if (!startsWithNumber(m_latText) || !(lat >= -90.0 && lat <= 90.0)) {
            prompts.message(
                QStringLiteral("The latitude \"%1\" could not be read. Enter degrees[:minutes[:seconds]] "
                               "from -90 to 90, south negative.")
                    .arg(m_latText),
                QStringLiteral("Observer Parameters"));
            return false;
        }
        double lng = common::DMSToLng(m_lngText);
        if (!startsWithNumber(m_lngText) || !(lng >= 0.0 && lng <= 360.0)) {
            prompts.message(
                QStringLiteral("The longitude \"%1\" could not be read. Enter degrees[:minutes[:seconds]] "
                               "from 0 to 360.")
                    .arg(m_lngText),
                QStringLiteral("Observer Parameters"));
            return false;
        }
        // Turned to west only after the range check on the typed value: 270 east becomes 90.
        if (m_displayWest == QLatin1String("E"))
            lng = 360.0 - lng;
        if (zone < -24.0 || zone > 24.0) {
            prompts.message(QStringLiteral("You entered an invalid value for Time Zone. Please re-enter."),
                            QStringLiteral("Time Zone Error"));
            return false;
        }
        if (clockZone < -24.0 || clockZone > 24.0) {
            prompts.message(
                QStringLiteral(
                    "You entered an invalid value for the System Clock Time Zone. Please re-enter."),
                QStringLiteral("Time Zone Error"));
            return false;
        }
        // Set before applyObserver, so that whatever it refreshes already finds the new convention
        // and file name.
        m_core.display().setDisplayWest(m_displayWest);
        m_core.files().setObserverFileName(m_fileName);
        m_core.observer().applyObserver(static_cast<float>(lat), static_cast<float>(lng), zone, clockZone,
                                        m_boxes.chkDetectTZ);
        // Taken from the state rather than the boxes, since the angles were narrowed to float and
        // their text may differ from what was typed.
        m_appliedLat = common::LatToDMS(s.observer.ObserverLat);
        m_appliedLng = common::LngToDMS(s.observer.ObserverLong);
        m_appliedClockZone = s.zones.SystemClockTZ;
        m_changed = false;
    }
    // Also runs when nothing changed, so the defaults can be stored without altering the site.
    if (ChkMakeDefault)
        SaveAsDefault();
    ShowValues();
    return true;
}

// The file name, convention and tick are those in force in the planner; only the clock zone comes
// from its box.
void ObserverEditor::SaveAsDefault() {
    ObserverDefaults defaults;
    defaults.ObFileName = m_core.files().ObserverFileName();
    defaults.SystemClockTZ = m_boxes.txtSCTZ;
    defaults.DisplayWest = m_core.display().DisplayWest();
    defaults.UseDetectedTZ = m_core.state().zones.UseDetectedTZ;
    defaults.write(m_core.settings());
}

// The file is parsed and checked in full before any box is touched, so a failure leaves the
// pending edits alone.
bool ObserverEditor::loadFile(const QString& path) {
    QFile file(path);
    const auto fail = [&](const QString& reason) {
        m_core.prompts().message(
            QStringLiteral("Error ") + reason + QStringLiteral("\r\n Occurred Loading ") + path,
            QString::fromLatin1(kObserverFileErrorTitle), platform::MsgButtons::Ok,
            platform::MsgIcon::Warning);
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.exists() ? file.errorString() : QStringLiteral("File not found"));
    const common::Result<ObserverFields> fields = parseObserverFields(file.read(kMaxObserverFileBytes));
    if (!fields.ok())
        return fail(fields.errorText());
    const common::Result<engine::ObserverSite> site = observerSiteFrom(fields.value());
    if (!site.ok())
        return fail(site.errorText());
    m_fileName = path;
    m_boxes.LBLObFileName = QStringLiteral("Observer File: ") + path;
    setLatText(common::LatToDMS(site->ObserverLat));
    // Files hold degrees west, so 90 in the file appears as 270 on an east display.
    setLngText(lngDisplayText(site->ObserverLong, m_displayWest));
    setTZText(fields->tzText.trimmed());
    return true;
}

bool ObserverEditor::saveFile(const QString& path) {
    m_fileName = path;
    m_core.files().setObserverFileName(path);
    m_boxes.LBLObFileName = QStringLiteral("Observer File: ") + path;
    const common::Status saved = SaveObserverFile(path, m_latText, m_lngText, m_tzText, m_displayWest);
    if (!saved.ok()) {
        m_core.prompts().message(saved.errorText(), QString::fromLatin1(kSaveErrorTitle),
                                 platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return false;
    }
    // The observer file has no field for the system clock zone, so it goes to the settings
    // instead.
    if (ChkMakeDefault)
        storeSystemClockTZ(m_core.settings(), m_boxes.txtSCTZ);
    return true;
}

}  // namespace dorvane::planner
