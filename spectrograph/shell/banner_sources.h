#pragma once
// What the banners' tokens and times are read from: the current data, the station options and
// the planner's last answer. Before the core exists there is nothing to read.

#include <QString>

#include "spectrograph/display/banners.h"

namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::shell {

class SpectrographCore;

display::BannerValues bannerValues(SpectrographCore* core, const state::ShellOptions& options,
                                   const QString& jisBannerText);
display::BannerTimes bannerTimes(SpectrographCore* core);

}  // namespace spectrograph::shell
