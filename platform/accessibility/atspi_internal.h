// The parts of the AT-SPI bridge: the connection and its thread (atspi_connection.cpp), the
// answers to clients' calls (atspi_methods.cpp) and the signals events become (atspi_events.cpp).
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/accessibility/accessible_tree.h"

namespace platform::a11y {

// A reference to an object as the protocol writes it: bus name and object path.
struct BusRef {
  std::string name;
  std::string path;
};

// One signal to send from an object: org.a11y.atspi.Event.<iface>.<member>(detail, d1, d2,
// any data, no properties).
struct SignalOut {
  std::string path;
  std::string iface;   // "org.a11y.atspi.Event.Object", ".Focus", ".Window"
  std::string member;  // "StateChanged", "Focus", ...
  std::string detail;
  std::int32_t detail1 = 0;
  std::int32_t detail2 = 0;
  char dataType = 'i';  // 'i', 's', 'd' or 'r' (an object reference)
  std::int32_t dataInt = 0;
  double dataDouble = 0;
  std::string dataText;  // 's'
  BusRef dataRef;        // 'r'
};

// What the connection knows that the answers need (set before the bridge registers, read-only
// after): our unique name, the registry's root (the application's parent), the id it gave us.
struct BridgeIdentity {
  std::string uniqueName;
  BusRef registryRoot;
  std::int32_t applicationId = 0;
};
BridgeIdentity& Identity();

BusRef RefFor(const ObjectRef& ref);
BusRef NullRef();

// Answers one method call on the window thread; 1 when answered, 0 when it is not ours (sd-bus
// then answers "unknown method"), negative on failure to build the reply.
int AnswerCall(sd_bus_message* m);

// Hands signals to the connection's thread.
void SendSignals(std::vector<SignalOut> signals);

}  // namespace platform::a11y
