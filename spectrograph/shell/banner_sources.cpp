/*
 * Fills the banners' value and time structures from the core, the station options and a
 * caller-supplied text. Both functions accept a null core and then return default-constructed
 * results.
 */
#include "spectrograph/shell/banner_sources.h"

#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

display::BannerValues bannerValues(SpectrographCore* core, const state::ShellOptions& options,
                                   const QString& jisBannerText) {
    display::BannerValues v;
    if (!core)
        return v;
    const state::CurrentData& data = core->data();
    v.antennaType = data.AntennaType;
    v.polarization0 = data.AntennaPolarization0;
    v.polarization1 = data.AntennaPolarization1;
    v.location = options.LocationName;
    v.notes = options.Notes;
    v.jis = jisBannerText;
    return v;
}

display::BannerTimes bannerTimes(SpectrographCore* core) {
    if (!core)
        return {};
    // These are addresses inside the core, not copies, so the result must not be used after the
    // core is gone.
    return display::BannerTimes{&core->times().start, &core->display().RunStartTime};
}

}  // namespace spectrograph::shell
