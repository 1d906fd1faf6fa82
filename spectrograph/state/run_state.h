#pragma once

#include "spectrograph/state/band_boxes.h"
#include "spectrograph/state/correction_state.h"
#include "spectrograph/state/receiver_kind.h"
#include "spectrograph/state/sweep_geometry.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace spectrograph::state {

// The run state every spectrograph subsystem reads. The acquisition subsystem
// changes the receiver and geometry fields; the shell owns the program flags.
struct RunState {
    // Receiver kind the user chose (option Spec) and kind of the data on the charts.
    int32_t Spec = 0;
    int32_t RCVR = 0;
    // The loaded file named no receiver kind (RCVR was taken from its ADC range): which frequency
    // its values belong to is unknown, and they are read on the both-ends spacing files always had.
    bool RcvrUnknown = false;
    QString SpecBaud = QStringLiteral("57600");

    // Largest value a receiver delivers; kept while ADCresOverRide is set.
    int32_t ADCres = 4095;
    bool ADCresOverRide = false;

    // Band of the current data, Hz. HiF is value 0 of a sweep, LowF the last.
    double LowF = 20'000'000.0;
    double HiF = 30'000'000.0;
    // The frequency boxes the band is read from when a run starts or the charts are set up.
    BandBoxes band;

    SweepGeometry geometry;

    // Dual-receiver flags.
    bool DualSpecFile = false;       // current data holds two receivers interleaved
    bool NetworkRcvrIsDual = false;  // the bridge or the server delivers two receivers
    int32_t NumRcvrs = 1;            // receivers of a loaded file

    // Operating mode code (OperatingMode).
    int32_t OpMode = 1;
    bool LocalControl = true;

    // Run flags of the main window.
    bool Scanning = false;
    bool StartingRun = false;
    bool Stopping = false;
    bool Quitting = false;
    bool EscPressed = false;
    bool FormLoading = false;
    bool LoadingFile = false;
    bool CollectingSeed = false;
    // The correction arrays, their switch and file.
    CorrectionState correction;
    bool CalibrationRunning = false;

    // 0 idle, 1 waiting for the schedule window, 2 scheduled or timed run in progress.
    int32_t ScheduleState = 0;

    // Icom tune mode.
    bool TuneMode = false;

    // Receiver serial port: number, and which of the two serial controls serves it.
    int32_t ComPort2 = 1;
    bool UseScomm = false;
    // Receiver control panel shown in place of the first colour panel.
    bool ShowFS200 = false;

    // Local date value after which the sweep timer renews the server's publication; 0 renews at the
    // next tick. A successful publication pushes it on.
    double NextPublishTime = 0;

    // UT moment the sweep command went out.
    QDateTime SweepCommandTime;

    // The stored codes as types.
    ReceiverKind chosenKind() const { return receiverKindFrom(Spec); }
    ReceiverKind dataKind() const { return receiverKindFrom(RCVR); }
    OperatingMode mode() const { return static_cast<OperatingMode>(OpMode); }
    void setChosenKind(ReceiverKind kind) { Spec = codeOf(kind); }
    void setDataKind(ReceiverKind kind) { RCVR = codeOf(kind); }
    void setMode(OperatingMode mode) { OpMode = codeOf(mode); }

    bool isStandAlone() const { return mode() == OperatingMode::StandAlone; }
    bool isClientMode() const { return mode() == OperatingMode::Client; }
    bool isServerMode() const { return mode() == OperatingMode::Server; }
    bool isPassiveClient() const { return mode() == OperatingMode::PassiveClient; }
    // A local receiver feeds the charts (stand-alone or server): a bad sweep must not stop the flow.
    bool sweepsMustFlow() const { return isStandAlone() || isServerMode(); }

    // The kind of the data on the charts holds two receivers per record.
    bool dataKindHasTwoReceivers() const { return hasTwoReceivers(dataKind()); }
    // The receiver delivering now holds two receivers: a two-receiver kind or a dual bridge or server.
    bool liveTwoReceivers() const { return dataKindHasTwoReceivers() || NetworkRcvrIsDual; }
    // The chosen receiver delivers two receivers, as the kind or as a dual bridge or server.
    bool chosenTwoReceivers() const { return hasTwoReceivers(chosenKind()) || NetworkRcvrIsDual; }
    // Records arrive as two halves, one per receiver, to be turned into pairs.
    bool switchingRecord() const { return deliversHalves(chosenKind()) || NetworkRcvrIsDual; }
    // Two receivers in one record: a dual file, a two-receiver kind, or a dual bridge.
    bool twoReceivers() const;
};

}  // namespace spectrograph::state
