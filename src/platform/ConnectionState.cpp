/*
 * Reduces what Qt reports about the network to one state number. GetConnectionState asks the
 * handler if one is set; otherwise QueryConnectionFacts gathers the facts and ConnectionStateFrom
 * judges them without touching the system. Exceptions and out-of-range numbers are caught at that
 * outer call.
 */
#include "ConnectionState.h"

#include <QCoreApplication>
#include <QNetworkInterface>

const std::array<const char *, 4> ConnectionStateTexts = {"Connected using LAN", "Connected using modem",
                                                          "Connected using a proxy", "Not connected"};

std::function<std::uint8_t()> ConnectionStateHandler;

std::uint8_t ConnectionStateFrom(const TConnectionFacts &facts) {
  using R = QNetworkInformation::Reachability;
  // A backend with a definite answer outranks the interface list; Unknown falls through to it.
  if (facts.backendLoaded && facts.reachability != R::Unknown) {
    if (facts.reachability == R::Disconnected) return csNotConnected;
    return facts.medium == QNetworkInformation::TransportMedium::Cellular ? csConnectedModem : csConnectedLan;
  }
  // An empty interface list proves nothing, so it does not count as disconnected.
  if (facts.interfacesKnown && !facts.nonLoopbackInterfaceUp) return csNotConnected;
  return csConnectedLan;
}

TConnectionFacts QueryConnectionFacts() {
  TConnectionFacts facts;
  // The backends need the application object and its thread.
  if (QCoreApplication::instance()) {
    // The static keeps the first result, so a failed load is not tried again.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    if (QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr) {
      facts.backendLoaded = true;
      facts.reachability = info->reachability();
      facts.medium = info->transportMedium();
    }
  }
  const auto interfaces = QNetworkInterface::allInterfaces();
  facts.interfacesKnown = !interfaces.isEmpty();
  for (const QNetworkInterface &i : interfaces) {
    const auto flags = i.flags();
    if (!flags.testFlag(QNetworkInterface::IsLoopBack) && flags.testFlag(QNetworkInterface::IsUp) &&
        flags.testFlag(QNetworkInterface::IsRunning))
      facts.nonLoopbackInterfaceUp = true;
  }
  return facts;
}

std::uint8_t GetConnectionState() {
  try {
    const std::uint8_t state =
        ConnectionStateHandler ? ConnectionStateHandler() : ConnectionStateFrom(QueryConnectionFacts());
    // Callers can index ConnectionStateTexts with the result: a handler's 7 becomes 3.
    return state <= csNotConnected ? state : csNotConnected;
  } catch (...) {
    return csNotConnected;
  }
}
