// Network built-ins: joinMode points the network clients at another master
// server (from their next connection on) and turns the menu's join button on;
// every other name answers none or only checks its arguments. Scripts cannot
// host, call remote functions or send packets of their own.
#include "core/main_objective_state.h"
#include "engine/io/endpoint.h"
#include "engine/log.h"
#include "net/network_settings.h"
#include "script_api/arg_checks.h"
#include "ui/menu/ui_main_menu.h"

#include <string>

namespace SVM::FunctionAccessors {
namespace {

// The texts are taken as they are (no address check, no name lookup). A port
// outside 1..65535 cannot be a master server's: it is refused and the old one kept.
ValueRef joinMode(ScriptThread*, Args args) {
  using net::NetworkSettings;
  // Each argument is taken on its own: where argAt yields nothing, the stored setting stays as it
  // was, so a script can change the port alone by passing none for both addresses. An empty text
  // is still a value and replaces the old address.
  if (const ValueRef ip = argAt(args, 0)) NetworkSettings::MASTER_IP = ip->getStringValue();
  if (const ValueRef ip6 = argAt(args, 1)) NetworkSettings::MASTER_IP_6 = ip6->getStringValue();
  // The number is checked while it is still an int. Narrowing it first would wrap it into range:
  // 70000 cast to uint16_t becomes 4464 and would pass for a good port.
  if (const ValueRef port = argAt(args, 2)) {
    const int value = port->getIntValue();
    if (value >= 1 && value <= 65535) {
      NetworkSettings::MASTER_PORT = static_cast<uint16_t>(value);
    } else {
      // The warning shows the argument's own text, not the number read from it, so a script author
      // sees what was really passed. Both addresses set above stay changed even when the port is
      // refused.
      eng::logWarning("joinMode: {} is no port; the master server's port stays {}", port->getStringValue(),
                      NetworkSettings::MASTER_PORT);
    }
  }
  // Reached on every call, whatever the arguments were: joinMode with no arguments at all, or with
  // a refused port, still turns joining on.
  MainObjectiveState::bJoinEnabled = true;
  UI_MainMenu::setJoinEnabledSafe();
  // Reads the settings back instead of echoing the arguments, so values kept from before show up
  // too. An empty address is printed as "-".
  eng::logInfo("joinMode: the master server is now {} / {} port {}; joining is enabled",
               NetworkSettings::MASTER_IP.empty() ? "-" : NetworkSettings::MASTER_IP,
               NetworkSettings::MASTER_IP_6.empty() ? "-" : NetworkSettings::MASTER_IP_6, NetworkSettings::MASTER_PORT);
  return {};
}

// Parsed and dropped: nothing keeps a history.
ValueRef historyEntry(ScriptThread*, Args args) {
  (void)eng::Endpoint::parse(args[0]->getStringValue(), 0);
  // args[0] is dereferenced above without a test, so this function relies on its row in kRows,
  // whose checks cover fewer than three arguments and an absent one at 0, 1 or 2. Loosening those
  // checks means adding a test here.
  return {};
}

// Never sends; the message names the three arguments only for a lone stream.
ValueRef udpSendTo(ScriptThread*, Args args) {
  // The order of the tests matters: the count comes first, then the null test, and only then is
  // the value asked for its kind, so an empty list or a null argument is never dereferenced. Both
  // branches only warn.
  if (args.size() == 1 && args[0] && args[0]->isBinaryStream()) {
    eng::logWarning("Function_udpSendTo: requires 3 arguments (stream,ip,port)");
  } else {
    eng::logWarning("Function_udpSendTo: requires argument (stream)");
  }
  return {};
}

// One row for each script name. Within a row the checks go from the list to its contents: no list,
// too few arguments, absent ones, then no object; a check on argument 1 makes sense only once the
// count is known to reach it. Rows without .act have no function here to run, and the four rows
// with a name alone ask nothing of their arguments. The designated initializers must keep the
// order in which Row declares its fields, or the table does not compile.
constexpr Row kRows[] = {
    {.handler = "Function_joinMode", .act = &joinMode},
    {.handler = "Function_isServerRunning"},
    {.handler = "Function_isClientSide"},
    {.handler = "Function_isClientConnectedToServer"},
    {.handler = "Function_createServer"},
    {.handler = "Function_destroyServer"},
    {.handler = "Function_disconnectFromGame"},
    {.handler = "Function_getLocalIPAddressesString"},
    {.handler = "Function_runServerFunction",
     .checks = {noList("Function_runServerFunction: NULL args given"),
                fewer(2, "Function_runServerFunction: ust have at least 2 args"),
                absent(0, "Function_runServerFunction: NULL arrg given"),
                absent(1, "Function_runServerFunction: NULL arrg given"),
                noObject(0, "Function_runServerFunction: NULL object given")}},
    {.handler = "Function_runClientFunction",
     .checks = {noList("Function_runClientFunction: NULL args given"),
                fewer(2, "Function_runClientFunction: ust have at least 2 args"),
                absent(0, "Function_runClientFunction: NULL arrg given"),
                absent(1, "Function_runClientFunction: NULL arrg given"),
                noObject(0, "Function_runClientFunction: NULL object given")}},
    {.handler = "Function_sendCenterPrintToPlayer",
     .checks = {noList("Function_sendCenterPrintToPlayer: Center print requires argument"),
                fewer(2, "Function_sendCenterPrintToPlayer: Center print requires at least 2 arguments"),
                absent(0, "Function_sendCenterPrintToPlayer: Center print requires non-null player object"),
                noObject(0, "Function_sendCenterPrintToPlayer: Center print first argument should be player")}},
    {.handler = "Function_sendGameLogPrintToPlayer",
     .checks = {noList("Function_sendGameLogPrintToPlayer: Center print requires argument"),
                fewer(2, "Function_sendGameLogPrintToPlayer: Center print requires at least 2 arguments"),
                noObject(0, "Function_sendGameLogPrintToPlayer: Center print first argument should be player")}},
    {.handler = "Function_broadcastGameLogPrint",
     .checks = {noList("Function_broadcastGameLogPrint: Center print requires argument")}},
    {.handler = "Function_registerConnectRequestUserInfo_Integer",
     .checks = {absent(0, "Function_registerConnectRequestUserInfo_Integer: requires NON-null object")}},
    {.handler = "Function_registerConnectRequestUserInfo_Float",
     .checks = {absent(0, "Function_registerConnectRequestUserInfo_Float: requires NON-null object")}},
    {.handler = "Function_registerConnectRequestUserInfo_String",
     .checks = {absent(0, "Function_registerConnectRequestUserInfo_String: requires NON-null object")}},
    {.handler = "Function_getNetworkedID", .checks = {noObject(0, "Function_getNetworkedID: requires NON-null object")}},
    {.handler = "Function_findGameObjectByNetworkEntityID",
     .checks = {countNot(1, "Function_findGameObjectByNetworkEntityID: requires one argument"),
                absent(0, "Function_findGameObjectByNetworkEntityID: given argument is NULL")}},
    {.handler = "Function_addNetServerHistoryEntry_DaysAgo",
     .checks = {noList("Function_addNetServerHistoryEntry_DaysAgo: NULL args given"),
                fewer(3, "Function_addNetServerHistoryEntry_DaysAgo: requires 3 arguments"),
                absent(0, "Function_addNetServerHistoryEntry_DaysAgo: NULL arg given"),
                absent(1, "Function_addNetServerHistoryEntry_DaysAgo: NULL arg given"),
                absent(2, "Function_addNetServerHistoryEntry_DaysAgo: NULL arg given")},
     .act = &historyEntry},
    {.handler = "Function_udpSendTo", .act = &udpSendTo},
};

}  // namespace

// kRows is passed as a template argument, so it has to stay constexpr with static storage; rows
// built at run time would not compile. The unnamed namespace keeps the table private to this
// source, which lets platform.cpp use the same name for its own.
void addNetworkHandlers(HandlerTable& table) { addRows<kRows>(table); }

}  // namespace SVM::FunctionAccessors
