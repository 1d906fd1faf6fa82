/*
 * Feeds IQ samples from an rtl_tcp link or a recorded file to one FFT processor, and hands each
 * finished spectrum to a signal, the spectrum server and the level server. Two sets of values run
 * side by side: m_form holds what the boxes show, m_state what is in force, and applyChanges
 * carries most of the first into the second and stores it. formLoad has to run before a connection
 * or replay, because it fills both sets and prepares the processor's buffers. After that, work is
 * driven by callbacks from the link, the replay timer and the servers.
 */
#include "ondrel/bridge.h"

#include <QDir>
#include <QLocale>

#include <cmath>

#include "common/number_text.h"
#include "desktop/help_page.h"
#include "ondrel/bridge_settings.h"
#include "ondrel/level_server.h"
#include "ondrel/rtl_link.h"
#include "ondrel/rtl_protocol.h"
#include "ondrel/spectrum_server.h"
#include "ondrel/start_script.h"

namespace ondrel {

namespace {

constexpr std::int64_t kReplayChunkBytes = 512;
// Limits the catching up after a stall to 4 MiB per tick, so one tick cannot hold the event loop
// for the whole backlog. At 2048000 samples per second a 10 ms tick needs just 40960 bytes.
constexpr std::int64_t kReplayMaxBytesPerTick = 4 << 20;
constexpr int kReplayTickMs = 10;

// Empty for a value outside 1 to 65535, which leaves the choice to the caller: formLoad falls back
// to a default, while connectClicked and applyChanges refuse.
std::optional<std::uint16_t> portNumber(const QString& text) {
    const auto v = common::toIntegerInRange(common::val(text), 1, 65535);
    if (!v)
        return std::nullopt;
    return static_cast<std::uint16_t>(*v);
}

// Pads with zeros to at least two places: 7 gives "07", while 123 stays "123".
QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Wires the parts together but reads no settings; formLoad does that. The callbacks capture this,
// so the object must outlive the link, servers and processor that hold them.
Bridge::Bridge(BridgeServices services, QObject* parent) : QObject(parent), m_services(std::move(services)) {
    // The parameter has been moved from by now, so the body has to use m_services.
    m_spectrumServer = std::make_unique<SpectrumServer>(m_services.makeListener(), m_services.spectrumPort);
    m_rtlLink = std::make_unique<RtlTcpLink>(m_services.makeSocket);
    m_levelServer =
        std::make_unique<LevelServer>(m_services.makeListener(), [this] { return m_rtlLink->isConnected(); });
    // A request for the parameter text runs applyChanges, so a client's question can put edited
    // boxes into force and store them.
    m_spectrumServer->setParameterSource([this] { return parameterText(); });
    connect(m_spectrumServer.get(), &SpectrumServer::statusText, this, &Bridge::setStatus);
    connect(m_levelServer.get(), &LevelServer::statusText, this, &Bridge::setStatus);
    connect(m_rtlLink.get(), &RtlTcpLink::connected, this, &Bridge::sendTuningCommands);
    connect(m_rtlLink.get(), &RtlTcpLink::failed, this, &Bridge::rtlLinkFailed);
    m_rtlLink->setOnSamples([this](const char* data, std::size_t size) { return rtlSamples(data, size); });
    m_processor.setOnSpectrum([this](const SpectrumOutput& output) { onSpectrum(output); });
    m_replayTimer.setInterval(kReplayTickMs);
    connect(&m_replayTimer, &QTimer::timeout, this, &Bridge::onReplayTick);
}

// Defined in this source file because deleting the servers and the link through unique_ptr needs
// their complete types.
Bridge::~Bridge() = default;

void Bridge::setStatus(const QString& text) {
    m_form.LBLstatus = text;
    Q_EMIT statusChanged(text);
}

void Bridge::message(const QString& text) {
    // During unload a dialog would hold up closing, so the text goes to the log instead.
    if (m_closing) {
        qWarning("ondrel: %s", qPrintable(text));
        return;
    }
    if (m_services.prompts)
        m_services.prompts->message(text, QString::fromLatin1(kAppTitle), platform::MsgButtons::Ok);
}

void Bridge::formLoad() {
    m_form.caption = QStringLiteral("Ondrel     ver ") + twoDigits(m_services.versionMajor) +
                     QStringLiteral(".") + twoDigits(m_services.versionMinor) + QStringLiteral(".") +
                     QStringLiteral("%1").arg(m_services.versionRevision, 3, 10, QLatin1Char('0'));

    const StoredBridge stored = StoredBridge::read(*m_services.settings);
    m_state.UseFFTW = stored.UseFFTW;
    m_form.mnuUseFFTW = m_state.UseFFTW ? QStringLiteral("Using FFTW") : QStringLiteral("Not using FFTW");

    m_state.UDSip = stored.UDSip;
    // A stored port that is not usable becomes 1377 instead of stopping the start-up.
    m_state.UDSport = portNumber(stored.UDSport).value_or(1377);
    m_state.AllowUDS = stored.AllowUDS;
    m_form.chkAllowUDS = m_state.AllowUDS;
    m_form.txtIP = m_state.UDSip;
    m_form.txtPort = common::strText(m_state.UDSport);

    m_form.chkRTLagc = stored.RTL_AGC;
    m_form.chkTunerAGC = stored.RTL_Tuner_AGC;

    m_state.UDSchannel =
        static_cast<int>(common::toIntegerInRange(stored.UDSchannel, -32768, 32767).value_or(1));
    m_form.txtUDSchannel = common::strText(m_state.UDSchannel);
    m_state.SpikeMulti = stored.SpikeMulti;
    m_form.txtSpike = common::strText(m_state.SpikeMulti);

    // Only a value that rounds to 1 switches this on: 1.4 does, while 0.5 rounds to 0 and 1.5 to
    // 2, and both leave it off.
    m_form.chkRemoveSpikes = common::roundHalfEven(stored.RemoveSpikes) == 1;
    m_state.RemoveSpikes = m_form.chkRemoveSpikes;

    m_state.RTL_Gain =
        static_cast<int>(common::toIntegerInRange(stored.RTL_Gain, -32768, 32767).value_or(14));
    // Any stored value other than 0 or 1 becomes -1, which means no tuner is selected, and
    // sendTuningCommands then asks for no gain.
    const auto tuner = common::toIntegerInRange(stored.RTL_Tuner, 0, 1);
    m_state.RTL_Tuner = tuner ? static_cast<int>(*tuner) : -1;
    m_form.cmbTuner = m_state.RTL_Tuner;
    // Must follow the reading of RTL_Gain, since it fits that index into the list of the tuner
    // just chosen.
    updateGainCombo(m_state.RTL_Tuner);

    m_form.txtRTL_Port = stored.RTL_Port;
    m_form.txtRTL_IP = stored.RTL_IP;

    const QString storedScale = stored.DataScaleFactor;
    // Also seeds the text that dataScaleEdited and unload put back after an unusable entry, so
    // there is a good one from the start.
    m_lastGoodScaleText = goodDataScale(storedScale) ? storedScale : QStringLiteral("1");
    m_state.DataScaleFactor = common::val(m_lastGoodScaleText);
    m_form.txtDataScaleFactor = m_lastGoodScaleText;

    m_state.RTL_SampleRate = stored.RTL_SampleRate;
    const QStringList rates = sampleRateEntries();
    m_form.cmbSampleRate = -1;
    for (int i = 0; i < rates.size(); ++i) {
        // Compares in Hz, not as text, so a stored rate finds its entry however the entry is
        // worded.
        if (sampleRateHz(rates[i]) == m_state.RTL_SampleRate) {
            m_form.cmbSampleRate = i;
            m_form.cmbSampleRateText = rates[i];
            storeSampleRate(*m_services.settings, m_state.RTL_SampleRate);
            break;
        }
    }
    // A typed rate has no entry: show it, so the next apply does not take an empty box as 0 Hz.
    if (m_form.cmbSampleRate < 0)
        m_form.cmbSampleRateText =
            common::plainText(m_state.RTL_SampleRate / 1000000.0) + QStringLiteral(" MSPS");

    m_state.RTL_Offset = stored.RTL_Offset;
    m_form.txtOffset = common::plainText(m_state.RTL_Offset / 1000000.0);
    m_state.RTL_Frequency = stored.RTL_Frequency;
    // RTL_Frequency includes the offset, so the box shows the difference: 145.1 MHz with an offset
    // of 125 MHz appears as 20.1. The offset must therefore be read first.
    m_form.txtF = common::strText((m_state.RTL_Frequency - m_state.RTL_Offset) / 1000000.0);

    m_state.FFTSIZE =
        static_cast<int>(common::toIntegerInRange(stored.FFTSIZE, INT32_MIN, INT32_MAX).value_or(256));
    m_form.txtFFTSize = common::strText(m_state.FFTSIZE);

    m_state.numSweepsToAvg = stored.numSweepsToAvg;
    m_form.txtAvg = common::strText(m_state.numSweepsToAvg);
    m_state.VscaleFactor = stored.VscaleFactor;
    m_form.txtVscaleFactor = common::strText(m_state.VscaleFactor);

    // Buffers exist from start-up, so a replay or an engine switch before Connect has them.
    const int n = (m_state.FFTSIZE == 128 || m_state.FFTSIZE == 512) ? m_state.FFTSIZE : 256;
    // The box may show a size that is not supported: a stored 1024 stays visible while the buffers
    // get 256 bins, until connectClicked asks for a legal size.
    m_processor.prepare(n);
    // Empty labels, one per bin, give pointerMoved something to index before makeBinLabels first
    // runs.
    m_state.BinLabels = QStringList(n, QString());
    // The start is always on the built-in engine, even with UseFFTW set. The library is loaded
    // later, by ensureEngine.
    m_processor.setEngine(FftEngine::BuiltIn);
    syncProcessorSettings();
    m_scale = DisplayScale{n, 8192, n == 128 ? 3 : (n == 256 ? 2 : 1)};

    if (m_services.raisePriority)
        m_services.raisePriority();
    Q_EMIT formChanged();
    Q_EMIT displayScaleChanged();
}

// A gain index has meaning only within one tuner's list, so it is fitted again whenever the list
// changes, and the form and state copies are set together.
void Bridge::updateGainCombo(int tuner) {
    m_form.gainEntries = gainList(tuner);
    m_state.RTL_Gain = fitGainIndex(tuner, m_state.RTL_Gain);
    m_form.cmbGain = m_state.RTL_Gain;
}

// The tuner waits in m_form until applyChanges, but the gain index fitted to its list changes in
// m_state at once.
void Bridge::tunerSelected(int position) {
    m_form.cmbTuner = (position == 0 || position == 1) ? position : -1;
    updateGainCombo(m_form.cmbTuner);
    Q_EMIT formChanged();
}

void Bridge::gainSelected(int position) {
    m_state.RTL_Gain = fitGainIndex(m_form.cmbTuner, position);
    m_form.cmbGain = m_state.RTL_Gain;
}

// Takes effect in m_state and in the settings without applyChanges. A connected receiver gets the
// new rate only with the next sendTuningCommands.
void Bridge::sampleRateEdited(const QString& text, int selectedIndex) {
    m_form.cmbSampleRateText = text;
    m_form.cmbSampleRate = selectedIndex;
    m_state.RTL_SampleRate = sampleRateHz(text);
    storeSampleRate(*m_services.settings, m_state.RTL_SampleRate);
}

void Bridge::drawToggled(bool on) {
    m_form.chkDraw = on;
    syncProcessorSettings();
}

// Replaces the processor's settings as a whole. A field added to ProcessorSettings must be filled
// here too, or each call puts it back to its default.
void Bridge::syncProcessorSettings() {
    ProcessorSettings s;
    s.numSweepsToAvg = m_state.numSweepsToAvg;
    s.vscaleFactor = m_state.VscaleFactor;
    s.dataScaleFactor = m_state.DataScaleFactor;
    s.spikeMulti = m_state.SpikeMulti;
    s.removeSpikes = m_state.RemoveSpikes;
    s.draw = m_form.chkDraw;
    m_processor.setSettings(s);
}

// Puts the engine chosen by UseFFTW into use. On failure it reports the reason and leaves the
// processor's engine as it was: connectClicked and startReplay then stop, and toggleFftw falls
// back to the built-in one.
bool Bridge::ensureEngine() {
    if (!m_state.UseFFTW) {
        m_processor.setEngine(FftEngine::BuiltIn);
        return true;
    }
    if (!m_processor.hasFftwPlan()) {
        if (!m_fftw) {
            auto lib = FftwLibrary::load(m_services.fftwLibrary);
            if (!lib) {
                message(lib.errorText());
                return false;
            }
            // Kept for the life of the bridge, so a later plan needs no second load.
            m_fftw = std::move(lib.value());
        }
        // The plan is made for the current bin count, so prepare has to come before this call.
        auto plan = m_fftw->createPlan(m_processor.binCount());
        if (!plan) {
            message(QString::fromLatin1(kFftwMissingText));
            return false;
        }
        m_processor.setFftwPlan(std::move(plan));
    }
    m_processor.setEngine(FftEngine::Fftw);
    return true;
}

void Bridge::makeBinLabels() {
    m_state.BinLabels = binLabels(m_state.RTL_Frequency, m_state.RTL_SampleRate, m_processor.binCount(),
                                  QLocale().decimalPoint().at(0));
}

// Checks and stores the boxes step by step, and each refusal returns at once. Values accepted
// before a refusal stay stored, but the link and both servers are not touched until the RTL port
// has passed.
void Bridge::connectClicked() {
    m_state.numSweepsToAvg = common::val(m_form.txtAvg);
    const double vscale = common::val(m_form.txtVscaleFactor);
    m_state.VscaleFactor = vscale;
    // Written as a negated range so that a NaN is refused too. 0.05 itself is refused and 10 is
    // accepted.
    if (!(vscale > 0.05 && vscale <= 10)) {
        syncProcessorSettings();
        message(QStringLiteral("V scale factor must be >  0.05 and  <= 10.0   "));
        return;
    }
    storeVscaleFactor(*m_services.settings, vscale);
    // An average below one sweep makes no sense, so 0.5 becomes 10, and the box is rewritten to
    // show it.
    if (!(m_state.numSweepsToAvg >= 1))
        m_state.numSweepsToAvg = 10;
    m_form.txtAvg = common::strText(m_state.numSweepsToAvg);
    storeSweepsToAverage(*m_services.settings, m_state.numSweepsToAvg);
    syncProcessorSettings();
    Q_EMIT formChanged();

    const double size = common::val(m_form.txtFFTSize);
    // Compared before the conversion to int, so 256.5 is refused instead of being cut to 256.
    if (size != 128 && size != 256 && size != 512) {
        message(QStringLiteral("Legal FFT sizes are: 128, 256, and 512"));
        return;
    }
    m_state.FFTSIZE = static_cast<int>(size);
    storeFftSize(*m_services.settings, size);

    // The labels and the FFTW plan both depend on the bin count, so the processor is prepared
    // first.
    m_processor.prepare(m_state.FFTSIZE);
    makeBinLabels();
    if (!ensureEngine())
        return;

    m_state.SkippedBuffers = 0;
    const int n = m_state.FFTSIZE;
    // Built afresh so that the yTop of 1024 set by a replay does not carry over to live spectra.
    m_scale = DisplayScale{n, 8192, n == 128 ? 3 : (n == 256 ? 2 : 1)};
    Q_EMIT displayScaleChanged();

    const auto rtlPort = portNumber(m_form.txtRTL_Port);
    if (!rtlPort) {
        message(QStringLiteral("The rtl_tcp port must be a number from 1 to 65535."));
        return;
    }
    const QString rtlHost = m_form.txtRTL_IP.trimmed();
    storeRtlAddress(*m_services.settings, m_form.txtRTL_Port, m_form.txtRTL_IP);

    // A spectrum server that cannot listen is only reported; the receiver is still connected, and
    // the other outputs go on.
    if (!m_spectrumServer->restart())
        setStatus(QStringLiteral("Spectrum server: ") + m_spectrumServer->errorString());

    // Cleared before connecting, so that disconnectClicked counts this connection alone.
    m_state.BytesReceived = 0;
    m_state.SweepCount = 0;
    m_rtlLink->connectTo(rtlHost, *rtlPort);
    m_state.ConnectTime = m_services.clock->utcNow();

    m_levelServer->dropClient();
    m_levelServer->closeListener();
    // This uses the address applied last. The applyChanges call below takes over the boxes and
    // calls listen again with their address.
    if (m_state.AllowUDS)
        m_levelServer->listen(m_state.UDSip, m_state.UDSport);

    // The result is not needed: after a refusal the connection carries on with the values already
    // in force.
    applyChanges();
}

bool Bridge::goodDataScale(const QString& text) {
    return common::val(text) > 0;
}

bool Bridge::dataScaleEdited() {
    if (goodDataScale(m_form.txtDataScaleFactor)) {
        m_lastGoodScaleText = m_form.txtDataScaleFactor;
        return true;
    }
    // The last good text goes back before the message, so the form already shows a usable value
    // while the message is up.
    m_form.txtDataScaleFactor = m_lastGoodScaleText;
    Q_EMIT formChanged();
    message(QStringLiteral("Data scaling factor must be >0 ."));
    return false;
}

// Scale factor and UDS port are checked before m_state is touched, so refusing either leaves the
// state and the stored settings as they were. A refused frequency differs: everything else is
// applied and stored, and false is returned at the end.
bool Bridge::applyChanges() {
    const double dataScale = common::val(m_form.txtDataScaleFactor);
    if (!(dataScale > 0)) {
        message(QStringLiteral("Data scaling factor must be >0 ."));
        return false;
    }
    m_lastGoodScaleText = m_form.txtDataScaleFactor;
    const auto udsPort = portNumber(m_form.txtPort);
    if (!udsPort) {
        message(QStringLiteral("The Halvik UDS port must be a number from 1 to 65535."));
        return false;
    }
    m_state.DataScaleFactor = dataScale;
    // A channel that does not fit 16 bits is passed over without a message, and the former channel
    // stays in force.
    if (const auto channel = common::toIntegerInRange(common::val(m_form.txtUDSchannel), -32768, 32767))
        m_state.UDSchannel = static_cast<int>(*channel);
    m_state.UDSip = m_form.txtIP;
    m_state.UDSport = *udsPort;
    m_state.AllowUDS = m_form.chkAllowUDS;
    m_state.VscaleFactor = common::val(m_form.txtVscaleFactor);
    m_state.RTL_Tuner = m_form.cmbTuner;

    // Read from the text, not the selected index, so a typed rate without a list entry works.
    m_state.RTL_SampleRate = sampleRateHz(m_form.cmbSampleRateText);
    m_state.RemoveSpikes = m_form.chkRemoveSpikes;
    m_state.SpikeMulti = common::val(m_form.txtSpike);
    storeApplied(*m_services.settings, AppliedBridge{.dataScaleText = m_form.txtDataScaleFactor,
                                                     .tunerAgc = m_form.chkTunerAGC,
                                                     .rtlAgc = m_form.chkRTLagc,
                                                     .tuner = m_state.RTL_Tuner,
                                                     .vscaleFactor = m_state.VscaleFactor,
                                                     .allowUds = m_state.AllowUDS,
                                                     .udsIp = m_state.UDSip,
                                                     .udsPort = m_state.UDSport,
                                                     .udsChannel = m_state.UDSchannel,
                                                     .sampleRateHz = m_state.RTL_SampleRate,
                                                     .removeSpikes = m_state.RemoveSpikes,
                                                     .spikeMulti = m_state.SpikeMulti,
                                                     .gain = m_state.RTL_Gain});
    // The result is held back so that the processor, the level server and the receiver still get
    // the other changes.
    const bool frequencyTaken = takeFrequency();
    syncProcessorSettings();

    if (m_state.AllowUDS)
        m_levelServer->listen(m_state.UDSip, m_state.UDSport);
    // Without a link nothing is lost: the link's connected signal calls the same method later.
    if (m_rtlLink->isConnected())
        sendTuningCommands();
    return frequencyTaken;
}

// The tuned frequency is the sum of both boxes: an offset of 125 and a frequency of 20.1 give
// 145.1 MHz. Offset and sum are replaced together or not at all, since the box value is worked out
// from their difference.
bool Bridge::takeFrequency() {
    const double offsetHz = common::val(m_form.txtOffset) * 1000000.0;
    const double frequencyHz = offsetHz + common::val(m_form.txtF) * 1000000.0;
    if (!frequencyFitsCommand(frequencyHz)) {
        // The receiver, the parameter text and the boxes keep the frequency last taken.
        setStatus(QStringLiteral("Frequency ") + common::plainText(frequencyHz / 1000000.0) +
                  QStringLiteral(" MHz refused (rtl_tcp: 0 to 2147 MHz). Keeping ") +
                  common::plainText(m_state.RTL_Frequency / 1000000.0) + QStringLiteral(" MHz."));
        m_form.txtOffset = common::plainText(m_state.RTL_Offset / 1000000.0);
        m_form.txtF = common::strText((m_state.RTL_Frequency - m_state.RTL_Offset) / 1000000.0);
        Q_EMIT formChanged();
        return false;
    }
    m_state.RTL_Offset = offsetHz;
    m_state.RTL_Frequency = frequencyHz;
    storeTuning(*m_services.settings, m_state.RTL_Offset, m_state.RTL_Frequency);
    return true;
}

void Bridge::sendTuningCommands() {
    TuningValues values;
    values.frequencyHz = m_state.RTL_Frequency;
    values.sampleRateHz = m_state.RTL_SampleRate;
    values.tunerAgc = m_form.chkTunerAGC;
    values.rtlAgc = m_form.chkRTLagc;
    // A gain index is meaningful only with a known tuner; -1 asks for no gain command.
    values.gainIndex = (m_state.RTL_Tuner == 0 || m_state.RTL_Tuner == 1) ? m_state.RTL_Gain : -1;
    const QList<QByteArray> commands = tuningCommands(values);
    m_rtlLink->send(commands);
    // Four commands are expected, or five with a gain. A shorter list means some were left out;
    // those that remain have still been sent.
    if (commands.size() < 4 + (values.gainIndex >= 0 ? 1 : 0))
        setStatus(QStringLiteral("Frequency or sample rate out of range: not sent to rtl_tcp"));
    makeBinLabels();
}

// The servers are left running, so their clients stay connected through a failed link.
void Bridge::rtlLinkFailed(const QString& reason) {
    setStatus(reason);
    Q_EMIT liveSpectrumEnded();
}

void Bridge::disconnectClicked() {
    m_rtlLink->disconnectLink();
    m_levelServer->dropClient();
    m_spectrumServer->dropClient();
    const double seconds = m_state.ConnectTime.msecsTo(m_services.clock->utcNow()) / 1000.0;
    // Guards against a division by zero when the clock shows no time passed. As an example, 1500
    // sweeps in 60 seconds give 25.
    const double rate = seconds > 0 ? m_state.SweepCount / seconds : 0.0;
    message(QStringLiteral("Bytes Received from RTL :") + common::strText(m_state.BytesReceived) +
            QStringLiteral("\r\n") + common::strText(m_state.SweepCount) + QStringLiteral("  sweeps in ") +
            common::strText(seconds) + QStringLiteral(" secs.  = ") + common::strText(rate) +
            QStringLiteral(" Sweeps/sec.") + QStringLiteral("\r\n") + QStringLiteral("Skipped Buffers = ") +
            common::strText(m_state.SkippedBuffers));
}

void Bridge::unload() {
    // Set first, because applyChanges below may refuse a value, and its message must not open a
    // dialog now.
    m_closing = true;
    finishReplay();
    // Done before applyChanges, which sends tuning commands to a link that is still connected.
    m_rtlLink->disconnectLink();
    // A scale factor still being typed is not worth a question: the last good one is kept.
    if (!goodDataScale(m_form.txtDataScaleFactor))
        m_form.txtDataScaleFactor = m_lastGoodScaleText;
    applyChanges();
    m_services.settings->sync();
}

void Bridge::pointerMoved(double x) {
    if (x > m_processor.binCount() - 1)
        return;
    // Halves go to the even bin: 12.5 picks 12 and 13.5 picks 14. The index is then checked
    // against the labels' own size, not the processor's bin count.
    const double index = common::roundHalfEven(x);
    if (index < 0 || index >= m_state.BinLabels.size())
        return;
    setStatus(m_state.BinLabels[static_cast<int>(index)]);
}

// Returns how many bytes were consumed. A busy processor drops the whole buffer yet reports it as
// consumed, so those bytes count as skipped and not as received.
std::size_t Bridge::rtlSamples(const char* data, std::size_t size) {
    const auto readBytes = static_cast<std::size_t>(RtlTcpLink::kReadChunkBytes);
    if (m_processor.busy()) {
        // Counts in link reads, rounded up: with reads of 1000 bytes, 2500 bytes would count as 3.
        m_state.SkippedBuffers += static_cast<int>((size + readBytes - 1) / readBytes);
        return size;
    }
    const std::size_t taken =
        m_processor.offerReads(reinterpret_cast<const std::uint8_t*>(data), size, readBytes);
    m_state.BytesReceived += static_cast<double>(taken);
    return taken;
}

// Serves live and replayed data alike and runs while the processor is being fed, so a receiver of
// the signal may call back into the bridge.
void Bridge::onSpectrum(const SpectrumOutput& output) {
    ++m_state.SweepCount;
    Q_EMIT spectrumCompleted(output);
    m_spectrumServer->sendFrame(output.values);
    m_levelServer->sendLevel(output.level);
}

QByteArray Bridge::parameterText() {
    // A refusal is ignored here: the text is built from m_state, so the client gets the values in
    // force, not the refused ones.
    applyChanges();
    return bridgeParameterText(m_state.RTL_Frequency, m_state.RTL_SampleRate, m_state.RTL_Offset,
                               m_processor.binCount());
}

QString Bridge::composeScript() const {
    // An index outside the tuner's gain list gives an empty gain text, not a failed access.
    return startScriptText(m_state.RTL_SampleRate, gainList(m_state.RTL_Tuner).value(m_state.RTL_Gain),
                           m_state.RTL_Frequency);
}

QString Bridge::startScriptPath() const {
    return QDir(m_services.dataFolder).filePath(QString::fromLatin1(kStartScriptName));
}

void Bridge::updateClicked() {
    // Any refusal, also one of the frequency alone, leaves the script on disk as it was.
    if (!applyChanges())
        return;
    const QString text = composeScript();
    setStatus(text);
    const auto written = writeStartScript(m_services.dataFolder, text);
    if (!written)
        setStatus(QStringLiteral("Cannot write ") + startScriptPath() + QStringLiteral(": ") +
                  written.errorText());
}

void Bridge::runRtlTcp() {
    if (!applyChanges())
        return;
    const QString text = composeScript();
    setStatus(text);
    const auto written = writeStartScript(m_services.dataFolder, text);
    if (!written) {
        setStatus(QStringLiteral("Cannot write ") + startScriptPath() + QStringLiteral(": ") +
                  written.errorText());
        // Stops here so that an older script still on disk is not started with outdated values.
        return;
    }
    if (!m_services.launcher)
        return;
    const auto started = m_services.launcher->startDetached(
        m_services.terminalProgram, {QStringLiteral("-e"), written.value()}, m_services.dataFolder);
    if (!started)
        setStatus(QStringLiteral("Cannot start rtl_tcp: ") + started.errorText());
}

void Bridge::toggleFftw() {
    m_state.UseFFTW = !m_state.UseFFTW;
    m_form.mnuUseFFTW = m_state.UseFFTW ? QStringLiteral("Using FFTW") : QStringLiteral("Not using FFTW");
    // Stored before the engine is tried, so the choice survives a missing library and the next
    // Connect or replay tries again.
    storeUseFftw(*m_services.settings, m_state.UseFFTW);
    // Without the library the built-in engine goes on; Connect reports the missing library.
    if (!ensureEngine())
        m_processor.setEngine(FftEngine::BuiltIn);
    // The menu entry shows the choice; the status line shows what computes the spectra now.
    if (m_processor.engine() == FftEngine::Fftw)
        setStatus(QStringLiteral("FFT engine: FFTW"));
    else if (m_state.UseFFTW)
        setStatus(QStringLiteral("FFT engine: built-in (the FFTW library could not be used)"));
    else
        setStatus(QStringLiteral("FFT engine: built-in"));
    Q_EMIT formChanged();
}

void Bridge::showHelp() {
    if (m_services.launcher && m_services.prompts)
        desktop::ShowHelpPage(*m_services.launcher, *m_services.prompts, m_services.helpPage);
}

void Bridge::loadIqFile() {
    const QString path = m_services.prompts->openFileName(
        QStringLiteral("Open IQ file"), m_services.dataFolder, QStringLiteral("All files (*)"));
    if (path.isEmpty())
        return;
    startReplay(path);
}

bool Bridge::startReplay(const QString& path) {
    // One file and one timer serve all replays, so a running one is ended first.
    finishReplay();
    if (!ensureEngine())
        return false;
    m_state.SkippedBuffers = 0;
    m_scale.yTop = 1024;
    Q_EMIT displayScaleChanged();
    // Keeps sweeps gathered before the replay out of its first average.
    m_processor.restartAverage();
    if (!m_spectrumServer->restart())
        setStatus(QStringLiteral("Spectrum server: ") + m_spectrumServer->errorString());
    m_state.SweepCount = 0;
    m_state.BytesReceived = 0;
    m_state.ConnectTime = m_services.clock->utcNow();

    m_replayFile.setFileName(path);
    if (!m_replayFile.open(QIODevice::ReadOnly)) {
        setStatus(QStringLiteral("Finished"));
        return false;
    }
    // The file is fed like a live stream: two bytes per sample at the sample rate.
    m_replayRateHz = m_state.RTL_SampleRate > 0 ? m_state.RTL_SampleRate : 2048000.0;
    // The monotonic clock keeps the pace steady if the system time is set. The rate was copied
    // above, so editing it does not alter a replay that is under way.
    m_replayStartMs = m_services.clock->monotonicMs();
    m_replayBytesDone = 0;
    m_replayTimer.start();
    return true;
}

void Bridge::onReplayTick() {
    if (!m_replayFile.isOpen()) {
        m_replayTimer.stop();
        return;
    }
    const double elapsedMs = static_cast<double>(m_services.clock->monotonicMs() - m_replayStartMs);
    // Bytes due since the start, not since the last tick, so late ticks are made up and rounding
    // does not add up. At 2048000 Hz, 10 ms make 40960 bytes, or 80 chunks.
    const auto due = static_cast<std::int64_t>(elapsedMs * m_replayRateHz * 2.0 / 1000.0);
    std::int64_t budget = std::min(due - m_replayBytesDone, kReplayMaxBytesPerTick);
    char chunk[kReplayChunkBytes];
    for (;;) {
        const std::int64_t left = m_replayFile.size() - m_replayFile.pos();
        // Waits until a full chunk is due, except at the end of the file, where a last piece of
        // 100 bytes needs a budget of only 100.
        if (left <= 0 || budget < std::min(kReplayChunkBytes, left))
            break;
        const qint64 got = m_replayFile.read(chunk, kReplayChunkBytes);
        if (got <= 0) {
            finishReplay();
            return;
        }
        m_processor.offer(reinterpret_cast<const std::uint8_t*>(chunk), std::size_t(got));
        m_replayBytesDone += got;
        budget -= got;
        // The spectrum callback may have ended the replay during offer, so the file is checked
        // before it is used again.
        if (!m_replayFile.isOpen())
            return;
    }
    if (m_replayFile.atEnd())
        finishReplay();
}

void Bridge::finishReplay() {
    // Makes repeated calls do nothing, so startReplay and unload can call this freely and
    // "Finished" appears only after a real replay.
    if (!m_replayFile.isOpen())
        return;
    m_replayTimer.stop();
    m_replayFile.close();
    setStatus(QStringLiteral("Finished"));
}

}  // namespace ondrel
