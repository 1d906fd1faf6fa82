/*
 * Lets the Icom coupling and the noise calibrator reach the network, the charts and the correction
 * controls through narrow interfaces. The calibrator's host exists from construction but works
 * through a link to controls that are built later, so it may be handed out early and called only
 * once they exist. The Icom host needs real references to its server, client and charts, so it is
 * made by a separate call when those are ready.
 */
#include "spectrograph/shell/wiring_instruments.h"

#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"

#include <optional>

namespace spectrograph::shell {
namespace {

// The Icom coupling's neighbours in their own terms: the clients (as the server), the server (as
// the client) and the frequency scales.
class IcomHostImpl final : public instruments::IcomHost {
public:
    IcomHostImpl(network::NetServer& server, network::NetClient& client, display::Waterfall& charts)
        : m_server(server), m_client(client), m_charts(charts) {}
    void SendtoClients(const network::ServerMessage& message) override { m_server.send(message); }
    // The result of the request is discarded, so the coupling cannot learn from this call whether
    // the request succeeded.
    void sendToServer(const network::ClientRequest& request) override { (void)m_client.sendRequest(request); }
    // The waterfall tells the forms to repaint.
    void CopyVscale(double frequencyHz) override { m_charts.CopyVscale(frequencyHz); }
    void SendFtoClients(double frequencyHz) override { m_server.SendFtoClients(frequencyHz); }
    void SendModeToClients(const QString& mode) override { m_server.SendModeToClients(mode); }
    void SendVOLtoClients(double volume) override { m_server.SendVOLtoClients(volume); }

private:
    network::NetServer& m_server;
    network::NetClient& m_client;
    display::Waterfall& m_charts;
};

// What a calibrator run hands over: the calibration tables and the step sums. The calibrator is
// built before the correction controls, which draw its curve.
class CalibratorHostImpl final : public instruments::CalibratorHost {
public:
    // Only the link is stored here; it is first followed when one of the methods below is called.
    explicit CalibratorHostImpl(BuiltLater<acquisition::CorrectionControls> corrections)
        : m_corrections(corrections) {}
    void EraseCalArrays() override { m_corrections->EraseCalArrays(); }
    void SetCalTemp(int step, double temperatureK) override { m_corrections->SetCalTemp(step, temperatureK); }
    double CalTemp(int step) const override { return m_corrections->CalTemp(step); }
    // The outcome goes back unchanged, so a failure is for the calibrator to handle.
    common::Result<void> ProcessCal() override { return m_corrections->ProcessCal(); }
    void PlotCal() override { m_corrections->PlotCal(); }
    QString CalFileName() const override { return m_corrections->CalFileName(); }

private:
    BuiltLater<acquisition::CorrectionControls> m_corrections;
};

}  // namespace

struct InstrumentAdapters::Parts {
    explicit Parts(BuiltLater<acquisition::CorrectionControls> corrections) : calibratorHost(corrections) {}
    // Empty until makeIcomHost() fills it, since the host's reference members must be bound at
    // construction.
    std::optional<IcomHostImpl> icomHost;
    CalibratorHostImpl calibratorHost;
};

InstrumentAdapters::InstrumentAdapters(BuiltLater<acquisition::CorrectionControls> corrections)
    : m_parts(std::make_unique<Parts>(corrections)) {}
// Defined where Parts is complete, as unique_ptr needs for deleting it.
InstrumentAdapters::~InstrumentAdapters() = default;

instruments::IcomHost& InstrumentAdapters::makeIcomHost(network::NetServer& server,
                                                        network::NetClient& client,
                                                        display::Waterfall& charts) {
    // The host keeps references, so the server, client and charts must outlive it. A second call
    // would destroy the first host and build another in its place, so a reference from the earlier
    // call must not be kept in use.
    return m_parts->icomHost.emplace(server, client, charts);
}
instruments::CalibratorHost& InstrumentAdapters::calibratorHost() {
    return m_parts->calibratorHost;
}

}  // namespace spectrograph::shell
