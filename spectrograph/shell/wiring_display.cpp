#include "spectrograph/shell/wiring_display.h"

#include "spectrograph/acquisition/receiver_kinds.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/display/image_comment.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/shell/wiring_core.h"

namespace spectrograph::shell {
namespace {

class PictureNeighboursImpl final : public display::PictureNeighbours {
public:
    explicit PictureNeighboursImpl(SpectrographCore& core) : c(core) {}
    display::CommentValues commentValues() const override {
        const state::SpsHeader& h = c.data().FileHeader;
        display::CommentValues v;
        v.version = h.Version;
        v.observatory = h.Observatory;
        v.latitude = h.Latitude;
        v.longitude = h.Longitude;
        v.highHz = c.services().run.HiF;
        v.lowHz = c.services().run.LowF;
        v.channels = h.NumChannels;
        v.receiver = acquisition::GetRCVRname(c.services().run.RCVR);
        v.antennaType = c.data().AntennaType;
        v.antennaAzimuth = c.data().AntennaAzimuth;
        v.antennaElevation = c.data().AntennaElevation;
        v.antennaPolarization0 = c.data().AntennaPolarization0;
        v.antennaPolarization1 = c.data().AntennaPolarization1;
        v.notes = c.data().TempNotesString;
        v.clockMsgs = c.services().shell.ClockMsgs;
        return v;
    }
    void SetChartTimes(double start, double end) override {
        if (c.waterfall().SetChartTimes(start, &end))
            c.chartsChanged();
    }
    SpectrographCore& c;
};

}  // namespace

struct DisplayAdapters::Parts {
    explicit Parts(SpectrographCore& core) : pictureNeighbours(core) {}
    PictureNeighboursImpl pictureNeighbours;
};

DisplayAdapters::DisplayAdapters(SpectrographCore& core) : m_parts(std::make_unique<Parts>(core)) {}
DisplayAdapters::~DisplayAdapters() = default;

display::PictureNeighbours& DisplayAdapters::pictureNeighbours() {
    return m_parts->pictureNeighbours;
}

datafiles::ImageInfoReader pictureCommentReader() {
    return [](const QString& path) -> std::optional<datafiles::ImageInfo> {
        const std::optional<display::PicInfo> pic = display::readPicInfo(path);
        if (!pic)
            return std::nullopt;
        return datafiles::ImageInfo{pic->pStart, pic->pStop, pic->pPixWide, pic->pAVG};
    };
}

}  // namespace spectrograph::shell
