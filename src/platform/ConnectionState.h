#pragma once
// Whether the computer is connected, in the four states the screens know.
#include <QNetworkInformation>
#include <array>
#include <cstdint>
#include <functional>

inline constexpr std::uint8_t csConnectedLan = 0;
inline constexpr std::uint8_t csConnectedModem = 1;
inline constexpr std::uint8_t csConnectedProxy = 2;
inline constexpr std::uint8_t csNotConnected = 3;

// Indexed by the state.
extern const std::array<const char *, 4> ConnectionStateTexts;

// What the system tells about the network.
struct TConnectionFacts {
  // A network-information backend answered.
  bool backendLoaded = false;
  QNetworkInformation::Reachability reachability = QNetworkInformation::Reachability::Unknown;
  QNetworkInformation::TransportMedium medium = QNetworkInformation::TransportMedium::Unknown;
  // The interface list could be read, and whether an interface other than
  // loopback is up and running in it.
  bool interfacesKnown = false;
  bool nonLoopbackInterfaceUp = false;
};

// The state for these facts. Only a definite "no network" gives csNotConnected;
// what cannot be told counts as connected through the local network, so that a
// system without a backend does not switch the downloads off.
std::uint8_t ConnectionStateFrom(const TConnectionFacts &facts);

// The system's facts now (the backend is loaded once, at the first call).
TConnectionFacts QueryConnectionFacts();

// One of the four states; never throws: a failing query gives csNotConnected.
std::uint8_t GetConnectionState();

// Replaces the system query when set (tests). A value outside the four states,
// or an exception, gives csNotConnected.
extern std::function<std::uint8_t()> ConnectionStateHandler;
