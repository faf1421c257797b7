/*
 * Checks how facts about the network become one of four connection states, and that failures while
 * asking are absorbed. ConnectionStateFrom is tested with made-up facts from Backend and
 * InterfacesOnly. GetConnectionState takes its answer from ConnectionStateHandler when that is
 * set, and otherwise from the system. The handler is global, so a test that sets it must clear it
 * again before the next one runs.
 */
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <stdexcept>

#include "ConnectionState.h"

namespace {
using R = QNetworkInformation::Reachability;
using M = QNetworkInformation::TransportMedium;

// Clears the handler on leaving the test, however it is left. Otherwise the system query test
// would get the last stub's answer.
struct HandlerReset {
  ~HandlerReset() { ConnectionStateHandler = nullptr; }
};

// The interface list counts as known here. ifaceUp affects the state only where the backend itself
// cannot tell.
TConnectionFacts Backend(R reachability, M medium = M::Unknown, bool ifaceUp = false) {
  TConnectionFacts f;
  f.backendLoaded = true;
  f.reachability = reachability;
  f.medium = medium;
  f.interfacesKnown = true;
  f.nonLoopbackInterfaceUp = ifaceUp;
  return f;
}

// backendLoaded keeps its default, so these facts describe a system without a backend.
TConnectionFacts InterfacesOnly(bool known, bool up) {
  TConnectionFacts f;
  f.interfacesKnown = known;
  f.nonLoopbackInterfaceUp = up;
  return f;
}
}  // namespace

TEST(ConnectionState, FactsGiveTheFourStates) {
  struct Case {
    const char *what;
    TConnectionFacts facts;
    std::uint8_t state;
  };
  // A backend that gives an answer outranks the interfaces: disconnected stays disconnected
  // although an interface is up. The medium matters in the cellular case, which alone gives the
  // modem state. None of these facts leads to csConnectedProxy.
  const Case cases[] = {
      {"online over ethernet", Backend(R::Online, M::Ethernet), csConnectedLan},
      {"online over wifi", Backend(R::Online, M::WiFi), csConnectedLan},
      {"online, medium unknown", Backend(R::Online), csConnectedLan},
      {"online over cellular", Backend(R::Online, M::Cellular), csConnectedModem},
      {"site network only", Backend(R::Site, M::Ethernet), csConnectedLan},
      {"local network only", Backend(R::Local, M::Ethernet), csConnectedLan},
      {"backend says disconnected", Backend(R::Disconnected, M::Unknown, true), csNotConnected},
      // A backend that cannot tell hands over to the interface list.
      {"backend unknown, interface up", Backend(R::Unknown, M::Unknown, true), csConnectedLan},
      {"backend unknown, loopback only", Backend(R::Unknown, M::Unknown, false), csNotConnected},
      {"no backend, interface up", InterfacesOnly(true, true), csConnectedLan},
      {"no backend, loopback only", InterfacesOnly(true, false), csNotConnected},
      // Nothing can be told: not read as "not connected".
      {"no backend, no interface list", InterfacesOnly(false, false), csConnectedLan},
  };
  for (const auto &c : cases) EXPECT_EQ(ConnectionStateFrom(c.facts), c.state) << c.what;
}

TEST(ConnectionState, TextsByState) {
  EXPECT_STREQ(ConnectionStateTexts[csConnectedLan], "Connected using LAN");
  EXPECT_STREQ(ConnectionStateTexts[csConnectedModem], "Connected using modem");
  EXPECT_STREQ(ConnectionStateTexts[csConnectedProxy], "Connected using a proxy");
  EXPECT_STREQ(ConnectionStateTexts[csNotConnected], "Not connected");
}

TEST(ConnectionState, SeamAnswersAndFailuresNeverEscape) {
  HandlerReset reset;
  for (std::uint8_t s : {csConnectedLan, csConnectedModem, csConnectedProxy, csNotConnected}) {
    ConnectionStateHandler = [s] { return s; };
    EXPECT_EQ(GetConnectionState(), s);
  }
  ConnectionStateHandler = []() -> std::uint8_t { throw std::runtime_error("query failed"); };
  EXPECT_EQ(GetConnectionState(), csNotConnected);
  // The state serves as an index into ConnectionStateTexts, so a value outside the four, such as
  // 9, must not get through.
  ConnectionStateHandler = [] { return std::uint8_t{9}; };
  EXPECT_EQ(GetConnectionState(), csNotConnected);
}

// The real query sees this machine's interfaces as the system lists them, and
// without a backend that can tell, the state follows them.
TEST(ConnectionState, SystemQuerySeesThisMachinesInterfaces) {
  bool listed = false;
  bool up = false;
  ifaddrs *list = nullptr;
  ASSERT_EQ(::getifaddrs(&list), 0);
  for (const ifaddrs *i = list; i; i = i->ifa_next) {
    listed = true;
    const unsigned flags = i->ifa_flags;
    // An interface counts when it is not loopback and is both up and running; one that is enabled
    // but has no link does not. An interface listed several times for its addresses does no harm,
    // as the flag is only ever set.
    if (!(flags & IFF_LOOPBACK) && (flags & IFF_UP) && (flags & IFF_RUNNING)) up = true;
  }
  ::freeifaddrs(list);

  const TConnectionFacts facts = QueryConnectionFacts();
  EXPECT_EQ(facts.interfacesKnown, listed);
  EXPECT_EQ(facts.nonLoopbackInterfaceUp, up);
  // With a backend that can tell, the state depends on the network of the moment, so nothing is
  // asserted then.
  if (!facts.backendLoaded || facts.reachability == R::Unknown) {
    EXPECT_EQ(GetConnectionState(), up || !listed ? csConnectedLan : csNotConnected);
  }
}
