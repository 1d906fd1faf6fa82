#pragma once
// Helpers that reach the outside world through the platform services.

#include <QList>
#include <QString>

#include <functional>

#include "common/internet.h"

namespace platform {
class Clock;
class ProcessFinder;
class ProcessLauncher;
class UiWait;
class UserPrompts;
}  // namespace platform

namespace desktop {

using common::LinkKind;
using common::NetworkLink;

// Asks the desktop to open a file or web address; a failure is silent.
void OpenDocument(platform::ProcessLauncher& launcher, const QString& target);

// The folder dialog over the whole file system under title: the chosen folder, or "" on Cancel.
QString BrowseForFolder(platform::UserPrompts& prompts, const QString& title);
// True when a process with that executable name runs (case ignored, folder dropped). A trailing
// ".exe" is dropped too, so "Velisto.exe" finds the program "velisto".
bool IsProcessRunning(const platform::ProcessFinder& finder, const QString& executableName);

// The up, running, non-loopback interfaces of this machine: "ppp*" ones count as modems.
QList<NetworkLink> systemNetworkLinks();
bool IsInternetConnected(const QList<NetworkLink>& links = systemNetworkLinks());
bool IsLanConnection(const QList<NetworkLink>& links = systemNetworkLinks());
bool IsModemConnection(const QList<NetworkLink>& links = systemNetworkLinks());

// Waits while the window system runs: ends when quitting() turns true or when the clock, read in
// whole seconds, is no earlier than the start reading plus seconds (so 1.1 s lasts 1 to 2 s).
// Escape does not end it. clearStatusLine runs at the end in every case.
void Pause(platform::UiWait& wait, const platform::Clock& clock, double seconds,
           const std::function<bool()>& quitting, const std::function<void()>& clearStatusLine);

}  // namespace desktop
