// The icon by the clock on Linux: a StatusNotifierItem on the session D-Bus with its menu
// through com.canonical.dbusmenu, the protocol of KDE's panel and of GNOME's AppIndicator
// extension. The desktop's watcher (org.kde.StatusNotifierWatcher) is told of the item when
// the program starts and again whenever a watcher appears later (a panel restarting). Where
// there is no session bus, no libdbus or no watcher, there is no icon and at most one log line.
#include "platform/tray_icon.h"

#ifdef YARO_HAVE_DBUS
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/platform.h"
#include "platform/posix/dbus_library.h"
#endif

namespace yaro::platform {

#ifdef YARO_HAVE_DBUS
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kIntrospectable = "org.freedesktop.DBus.Introspectable";
constexpr const char* kTitle = "يارو";

constexpr std::int32_t kMenuRoot = 0;
constexpr std::int32_t kMenuOpen = 1;
constexpr std::int32_t kMenuQuit = 2;

struct MenuEntry {
  std::int32_t id;
  const char* label;
};
constexpr MenuEntry kMenu[] = {{kMenuOpen, "افتح يارو"}, {kMenuQuit, "اقفل يارو"}};

constexpr const char* kItemProperties[] = {"Category",
                                           "Id",
                                           "Title",
                                           "Status",
                                           "WindowId",
                                           "IconName",
                                           "IconPixmap",
                                           "OverlayIconName",
                                           "OverlayIconPixmap",
                                           "AttentionIconName",
                                           "AttentionIconPixmap",
                                           "AttentionMovieName",
                                           "ToolTip",
                                           "ItemIsMenu",
                                           "Menu"};
constexpr const char* kMenuProperties[] = {"Version", "TextDirection", "Status", "IconThemePath"};

// What a host learns by introspection: each object's own interface (introspectionXml adds
// the rest).
constexpr const char* kItemXml =
    R"xml( <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/><signal name="NewIcon"/><signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
)xml";

constexpr const char* kMenuXml =
    R"xml( <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout"><arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="as" direction="in"/><arg type="u" direction="out"/><arg type="(ia{sv}av)" direction="out"/></method>
  <method name="GetGroupProperties"><arg type="ai" direction="in"/><arg type="as" direction="in"/><arg type="a(ia{sv})" direction="out"/></method>
  <method name="GetProperty"><arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="Event"><arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/><arg type="u" direction="in"/></method>
  <method name="EventGroup"><arg type="a(isvu)" direction="in"/><arg type="ai" direction="out"/></method>
  <method name="AboutToShow"><arg type="i" direction="in"/><arg type="b" direction="out"/></method>
  <method name="AboutToShowGroup"><arg type="ai" direction="in"/><arg type="ai" direction="out"/><arg type="ai" direction="out"/></method>
  <signal name="ItemsPropertiesUpdated"><arg type="a(ia{sv})"/><arg type="a(ia{s})"/></signal>
  <signal name="LayoutUpdated"><arg type="u"/><arg type="i"/></signal>
  <signal name="ItemActivationRequested"><arg type="i"/><arg type="u"/></signal>
 </interface>
)xml";

// The whole introspection document of an object: the header, its own interface and the
// properties interface both objects answer on.
std::string introspectionXml(std::string_view ownInterface) {
  std::string xml =
      R"xml(<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
)xml";
  xml += ownInterface;
  xml += R"xml( <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
</node>
)xml";
  return xml;
}

struct Item {
  TrayActions actions;
  std::vector<TrayPixmap> pictures;
  DBusConnection* conn = nullptr;
  std::string busName;
  dbus_uint32_t registerSerial = 0;
  bool registered = false;  // the watcher on the bus now has taken the item
  bool quitAsked = false;
};

void note(const Item& item, const std::string& line) {
  if (item.actions.note) item.actions.note(line);
}

const char* labelOf(std::int32_t id) {
  for (const MenuEntry& e : kMenu)
    if (e.id == id) return e.label;
  return nullptr;
}

bool isMenuId(std::int32_t id) { return id == kMenuRoot || labelOf(id) != nullptr; }

// --- writing values ---

void writePixmaps(DbusWriter& w, const std::vector<TrayPixmap>& pictures) {
  DbusWriter array(w, DBUS_TYPE_ARRAY, "(iiay)");
  for (const TrayPixmap& p : pictures) {
    DbusWriter one(array, DBUS_TYPE_STRUCT, nullptr);
    one.i32(p.width).i32(p.height).bytes(p.argb);
    one.close();
  }
  array.close();
}

void variantText(DbusWriter& w, std::string_view value) {
  DbusWriter v(w, DBUS_TYPE_VARIANT, "s");
  v.str(value);
  v.close();
}

void variantBool(DbusWriter& w, bool value) {
  DbusWriter v(w, DBUS_TYPE_VARIANT, "b");
  v.boolean(value);
  v.close();
}

void dictText(DbusWriter& dict, const char* key, std::string_view value) {
  DbusWriter entry(dict, DBUS_TYPE_DICT_ENTRY, nullptr);
  entry.str(key);
  variantText(entry, value);
  entry.close();
}

void dictBool(DbusWriter& dict, const char* key, bool value) {
  DbusWriter entry(dict, DBUS_TYPE_DICT_ENTRY, nullptr);
  entry.str(key);
  variantBool(entry, value);
  entry.close();
}

// Writes the item's property as a variant; false, writing nothing, for a name it lacks.
bool itemProperty(DbusWriter& w, const Item& item, std::string_view name) {
  if (name == "Category") {
    variantText(w, "ApplicationStatus");
  } else if (name == "Id") {
    variantText(w, "yaro");
  } else if (name == "Title") {
    variantText(w, kTitle);
  } else if (name == "Status") {
    variantText(w, "Active");
  } else if (name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName" ||
             name == "AttentionMovieName") {
    variantText(w, "");  // the picture comes as pixels: no icon theme holds the orb
  } else if (name == "WindowId") {
    DbusWriter v(w, DBUS_TYPE_VARIANT, "i");
    v.i32(0);
    v.close();
  } else if (name == "ItemIsMenu") {
    variantBool(w, false);  // a click is Activate, the menu is the other button's
  } else if (name == "Menu") {
    DbusWriter v(w, DBUS_TYPE_VARIANT, "o");
    v.path(kMenuPath);
    v.close();
  } else if (name == "IconPixmap" || name == "OverlayIconPixmap" || name == "AttentionIconPixmap") {
    DbusWriter v(w, DBUS_TYPE_VARIANT, "a(iiay)");
    writePixmaps(v, name == "IconPixmap" ? item.pictures : std::vector<TrayPixmap>{});
    v.close();
  } else if (name == "ToolTip") {
    // (icon name, icon pixels, title, description): the title alone, as Windows' tooltip.
    DbusWriter v(w, DBUS_TYPE_VARIANT, "(sa(iiay)ss)");
    DbusWriter tip(v, DBUS_TYPE_STRUCT, nullptr);
    tip.str("");
    writePixmaps(tip, {});
    tip.str(kTitle).str("");
    tip.close();
    v.close();
  } else {
    return false;
  }
  return true;
}

bool menuProperty(DbusWriter& w, std::string_view name) {
  if (name == "Version") {
    DbusWriter v(w, DBUS_TYPE_VARIANT, "u");
    v.u32(3);
    v.close();
  } else if (name == "TextDirection") {
    variantText(w, "rtl");  // the entries are Arabic
  } else if (name == "Status") {
    variantText(w, "normal");
  } else if (name == "IconThemePath") {
    DbusWriter v(w, DBUS_TYPE_VARIANT, "as");
    DbusWriter none(v, DBUS_TYPE_ARRAY, "s");
    none.close();
    v.close();
  } else {
    return false;
  }
  return true;
}

void entryProperties(DbusWriter& w, std::int32_t id) {
  DbusWriter dict(w, DBUS_TYPE_ARRAY, "{sv}");
  if (id == kMenuRoot) {
    dictText(dict, "children-display", "submenu");
  } else {
    dictText(dict, "label", labelOf(id));
    dictBool(dict, "enabled", true);
    dictBool(dict, "visible", true);
  }
  dict.close();
}

// One node of the menu's layout, (ia{sv}av): the root holds the two entries.
void layoutNode(DbusWriter& w, std::int32_t id, bool withChildren) {
  DbusWriter node(w, DBUS_TYPE_STRUCT, nullptr);
  node.i32(id);
  entryProperties(node, id);
  DbusWriter children(node, DBUS_TYPE_ARRAY, "v");
  if (id == kMenuRoot && withChildren) {
    for (const MenuEntry& e : kMenu) {
      DbusWriter v(children, DBUS_TYPE_VARIANT, "(ia{sv}av)");
      layoutNode(v, e.id, false);
      v.close();
    }
  }
  children.close();
  node.close();
}

void writeAll(DbusWriter& w, const Item& item, bool menu) {
  DbusWriter dict(w, DBUS_TYPE_ARRAY, "{sv}");
  auto one = [&](const char* name) {
    DbusWriter entry(dict, DBUS_TYPE_DICT_ENTRY, nullptr);
    entry.str(name);
    if (menu)
      menuProperty(entry, name);
    else
      itemProperty(entry, item, name);
    entry.close();
  };
  if (menu) {
    for (const char* name : kMenuProperties) one(name);
  } else {
    for (const char* name : kItemProperties) one(name);
  }
  dict.close();
}

// --- answering ---

void send(const Item& item, DBusMessage* message) {
  if (!message) return;
  dbus().send(item.conn, message, nullptr);
  dbus().messageUnref(message);
}

void sendError(const Item& item, DBusMessage* call, const char* name, const char* text) {
  send(item, dbus().newError(call, name, text));
}

void clicked(Item& item, std::int32_t id) {
  if (id == kMenuOpen) {
    note(item, "tray menu: open");
    if (item.actions.open) item.actions.open();
  } else if (id == kMenuQuit) {
    note(item, "tray menu: quit");
    item.quitAsked = true;  // the loop answers, leaves the bus and then quits
  }
}

// The event of one entry: a host sends "clicked" when it is chosen, and others (hovered,
// opened, closed) that need nothing.
void menuEvent(Item& item, DbusReader& args) {
  const std::int32_t id = args.i32();
  const std::string event = args.str();
  if (event == "clicked") clicked(item, id);
}

bool answerProperties(Item& item, DBusMessage* call, const char* member, bool menu) {
  DbusReader args(call);
  const std::string iface = args.str();
  const char* own = menu ? kMenuInterface : kItemInterface;
  if (std::string_view(member) == "GetAll") {
    DBusMessage* reply = dbus().newMethodReturn(call);
    DbusWriter w(reply);
    if (iface.empty() || iface == own) {
      writeAll(w, item, menu);
    } else {
      DbusWriter none(w, DBUS_TYPE_ARRAY, "{sv}");
      none.close();
    }
    send(item, reply);
    return true;
  }
  if (std::string_view(member) == "Get") {
    const std::string name = args.str();
    DBusMessage* reply = dbus().newMethodReturn(call);
    DbusWriter w(reply);
    const bool known = (iface.empty() || iface == own) &&
                       (menu ? menuProperty(w, name) : itemProperty(w, item, name));
    if (known) {
      send(item, reply);
    } else {
      dbus().messageUnref(reply);
      sendError(item, call, DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
    }
    return true;
  }
  if (std::string_view(member) == "Set") {
    sendError(item, call, DBUS_ERROR_PROPERTY_READ_ONLY, "the properties are read-only");
    return true;
  }
  return false;
}

bool answerItem(Item& item, DBusMessage* call, std::string_view member) {
  if (member == "Activate") {
    if (item.actions.open) item.actions.open();
  } else if (member != "SecondaryActivate" && member != "ContextMenu" && member != "Scroll") {
    return false;
  }
  send(item, dbus().newMethodReturn(call));
  return true;
}

bool answerMenu(Item& item, DBusMessage* call, std::string_view member) {
  DbusReader args(call);
  DBusMessage* reply = dbus().newMethodReturn(call);
  DbusWriter w(reply);
  if (member == "GetLayout") {
    const std::int32_t parent = args.i32();
    const std::int32_t depth = args.i32();
    if (!isMenuId(parent)) {
      dbus().messageUnref(reply);
      sendError(item, call, DBUS_ERROR_INVALID_ARGS, "no such menu entry");
      return true;
    }
    w.u32(1);  // the layout never changes: one revision
    layoutNode(w, parent, depth != 0);
  } else if (member == "GetGroupProperties") {
    DbusReader ids(args);
    DbusWriter list(w, DBUS_TYPE_ARRAY, "(ia{sv})");
    auto one = [&](std::int32_t id) {
      DbusWriter entry(list, DBUS_TYPE_STRUCT, nullptr);
      entry.i32(id);
      entryProperties(entry, id);
      entry.close();
    };
    if (ids.atEnd()) {
      for (const MenuEntry& e : kMenu) one(e.id);
    }
    while (!ids.atEnd()) {
      const std::int32_t id = ids.i32();
      if (isMenuId(id)) one(id);
    }
    list.close();
  } else if (member == "GetProperty") {
    const std::int32_t id = args.i32();
    const std::string name = args.str();
    if (name != "label" || !labelOf(id)) {
      dbus().messageUnref(reply);
      sendError(item, call, DBUS_ERROR_INVALID_ARGS, "no such property");
      return true;
    }
    variantText(w, labelOf(id));
  } else if (member == "Event") {
    menuEvent(item, args);
  } else if (member == "EventGroup") {
    DbusReader events(args);
    while (!events.atEnd()) {
      DbusReader one(events);
      menuEvent(item, one);
    }
    DbusWriter errors(w, DBUS_TYPE_ARRAY, "i");
    errors.close();
  } else if (member == "AboutToShow") {
    w.boolean(false);  // nothing to update: the entries are fixed
  } else if (member == "AboutToShowGroup") {
    DbusWriter updates(w, DBUS_TYPE_ARRAY, "i");
    updates.close();
    DbusWriter errors(w, DBUS_TYPE_ARRAY, "i");
    errors.close();
  } else {
    dbus().messageUnref(reply);
    return false;
  }
  send(item, reply);
  return true;
}

template <bool Menu>
DBusHandlerResult onObject(DBusConnection* /*conn*/, DBusMessage* message, void* data) {
  auto& item = *static_cast<Item*>(data);
  if (dbus().messageType(message) != DBUS_MESSAGE_TYPE_METHOD_CALL)
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  const char* iface = dbus().messageInterface(message);
  const char* member = dbus().messageMember(message);
  if (!member) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  const std::string_view in = iface ? iface : "";
  bool handled = false;
  if (in == kProperties) {
    handled = answerProperties(item, message, member, Menu);
  } else if (in == kIntrospectable && std::string_view(member) == "Introspect") {
    DBusMessage* reply = dbus().newMethodReturn(message);
    DbusWriter(reply).str(introspectionXml(Menu ? kMenuXml : kItemXml));
    send(item, reply);
    handled = true;
  } else if (in.empty() || in == (Menu ? kMenuInterface : kItemInterface)) {
    handled = Menu ? answerMenu(item, message, member) : answerItem(item, message, member);
  }
  return handled ? DBUS_HANDLER_RESULT_HANDLED : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// --- the watcher ---

void askWatcher(Item& item) {
  DBusMessage* call =
      dbus().newMethodCall(kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem");
  if (!call) return;
  DbusWriter(call).str(item.busName);
  dbus().send(item.conn, call, &item.registerSerial);
  dbus().messageUnref(call);
}

// The watcher's answer to the registration, and a watcher coming onto the bus.
DBusHandlerResult onBus(DBusConnection* /*conn*/, DBusMessage* message, void* data) {
  auto& item = *static_cast<Item*>(data);
  const int type = dbus().messageType(message);
  if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
      item.registerSerial != 0 && dbus().replySerial(message) == item.registerSerial) {
    item.registerSerial = 0;
    if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
      item.registered = true;
      note(item, "tray icon: registered with the status notifier watcher");
    } else {
      const char* why = dbus().errorName(message);
      note(item, std::string("tray icon: the status notifier watcher refused it: ") +
                     (why ? why : "no reason"));
    }
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  if (type == DBUS_MESSAGE_TYPE_SIGNAL) {
    const char* member = dbus().messageMember(message);
    if (member && std::string_view(member) == "NameOwnerChanged") {
      DbusReader args(message);
      const std::string name = args.str();
      args.skip();  // the old owner
      const std::string owner = args.str();
      if (name == kWatcher) {  // a new watcher, or none: what the old one was asked is moot
        item.registered = false;
        item.registerSerial = 0;
        if (!owner.empty()) askWatcher(item);
      }
    }
  }
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// Connects and claims the item's name; nullptr (with one line noted) where that fails.
DBusConnection* connect(Item& item) {
  // Only a session that announces its bus: libdbus would otherwise try to start one. A
  // session without one (a server, a console) is not worth a line.
  const std::string address = getEnv("DBUS_SESSION_BUS_ADDRESS");
  if (address.empty()) return nullptr;
  const Dbus& d = dbus();
  if (!d.ok) {
    note(item, "tray icon: none, " + d.error);
    return nullptr;
  }
  DBusError error;
  d.errorInit(&error);
  DBusConnection* conn = d.openPrivate(address.c_str(), &error);
  if (conn && !d.busRegister(conn, &error)) {
    d.close(conn);
    d.unref(conn);
    conn = nullptr;
  }
  if (!conn) {
    note(item, std::string("tray icon: none, the session bus did not answer: ") +
                   (error.message ? error.message : "unknown error"));
    d.errorFree(&error);
    return nullptr;
  }
  // The bus going away ends the icon, not the program.
  d.setExitOnDisconnect(conn, FALSE);
  item.conn = conn;
  // The name the protocol suggests; the item is told to the watcher by it.
  item.busName = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1";
  d.requestName(conn, item.busName.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
  d.errorFree(&error);
  return conn;
}

void runItem(Item* item) {
  DBusConnection* conn = connect(*item);
  if (!conn) return;
  const Dbus& d = dbus();
  static const DBusObjectPathVTable kItemTable = {nullptr, &onObject<false>, nullptr,
                                                  nullptr, nullptr,          nullptr};
  static const DBusObjectPathVTable kMenuTable = {nullptr, &onObject<true>, nullptr,
                                                  nullptr, nullptr,         nullptr};
  DBusError error;
  d.errorInit(&error);
  d.registerPath(conn, kItemPath, &kItemTable, item, &error);
  d.errorFree(&error);
  d.registerPath(conn, kMenuPath, &kMenuTable, item, &error);
  d.errorFree(&error);
  d.addFilter(conn, &onBus, item, nullptr);
  const std::string match = std::string(
                                "type='signal',sender='org.freedesktop.DBus',"
                                "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                "arg0='") +
                            kWatcher + "'";
  d.addMatch(conn, match.c_str(), &error);
  d.errorFree(&error);
  const bool watched = d.nameHasOwner(conn, kWatcher, &error) != 0;
  d.errorFree(&error);
  if (watched)
    askWatcher(*item);
  else
    note(*item, "tray icon: no status notifier watcher on the session bus yet");
  // One message at a time until the menu's quit, or until the bus goes away. A watcher that
  // comes later is told by the bus; while none has taken the item, the bus is also asked every
  // few seconds, so a signal that never came does not leave the panel without the icon.
  constexpr auto kRecheck = std::chrono::seconds(3);
  auto lastAsked = std::chrono::steady_clock::now();
  while (!item->quitAsked &&
         d.readWriteDispatch(conn, static_cast<int>(std::chrono::milliseconds(kRecheck).count()))) {
    const auto now = std::chrono::steady_clock::now();
    if (item->registered || item->registerSerial != 0 || item->quitAsked ||
        now - lastAsked < kRecheck)
      continue;
    lastAsked = now;
    if (d.nameHasOwner(conn, kWatcher, &error)) askWatcher(*item);
    d.errorFree(&error);
  }
  // The answer to the quit goes out, then the item leaves the bus (and the panel) at once.
  d.flush(conn);
  d.close(conn);
  d.unref(conn);
  item->conn = nullptr;
  if (item->quitAsked && item->actions.quit) item->actions.quit();
}

}  // namespace

void startTrayIcon(TrayActions actions, const std::vector<TrayPixmap>& pictures) {
  // The record lives as long as the process: its thread may still be answering at exit.
  auto* item = new Item;
  item->actions = std::move(actions);
  item->pictures = pictures;
  std::thread([item] { runItem(item); }).detach();
}

#else

// Built without libdbus's headers: no icon by the clock. The record is taken by value as
// the other back ends take it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void startTrayIcon(TrayActions /*actions*/, const std::vector<TrayPixmap>& /*pictures*/) {}

#endif

}  // namespace yaro::platform
