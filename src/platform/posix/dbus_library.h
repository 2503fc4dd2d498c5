// libdbus opened at run time (see shared_library.h): a Linux without it still starts, and
// only the icon by the clock is missing. Only built where the build found libdbus's headers
// (YARO_HAVE_DBUS).
#pragma once

#include <dbus/dbus.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace yaro::platform {

// The functions of libdbus the status icon calls.
struct Dbus {
  decltype(&::dbus_error_init) errorInit = nullptr;
  decltype(&::dbus_error_free) errorFree = nullptr;
  decltype(&::dbus_connection_open_private) openPrivate = nullptr;
  decltype(&::dbus_connection_set_exit_on_disconnect) setExitOnDisconnect = nullptr;
  decltype(&::dbus_bus_register) busRegister = nullptr;
  decltype(&::dbus_bus_request_name) requestName = nullptr;
  decltype(&::dbus_bus_add_match) addMatch = nullptr;
  decltype(&::dbus_bus_name_has_owner) nameHasOwner = nullptr;
  decltype(&::dbus_connection_add_filter) addFilter = nullptr;
  decltype(&::dbus_connection_try_register_object_path) registerPath = nullptr;
  decltype(&::dbus_connection_read_write_dispatch) readWriteDispatch = nullptr;
  decltype(&::dbus_connection_send) send = nullptr;
  decltype(&::dbus_connection_flush) flush = nullptr;
  decltype(&::dbus_connection_close) close = nullptr;
  decltype(&::dbus_connection_unref) unref = nullptr;
  decltype(&::dbus_message_new_method_call) newMethodCall = nullptr;
  decltype(&::dbus_message_new_method_return) newMethodReturn = nullptr;
  decltype(&::dbus_message_new_error) newError = nullptr;
  decltype(&::dbus_message_unref) messageUnref = nullptr;
  decltype(&::dbus_message_get_type) messageType = nullptr;
  decltype(&::dbus_message_get_interface) messageInterface = nullptr;
  decltype(&::dbus_message_get_member) messageMember = nullptr;
  decltype(&::dbus_message_get_reply_serial) replySerial = nullptr;
  decltype(&::dbus_message_get_error_name) errorName = nullptr;
  decltype(&::dbus_message_iter_init) iterInit = nullptr;
  decltype(&::dbus_message_iter_init_append) iterInitAppend = nullptr;
  decltype(&::dbus_message_iter_append_basic) appendBasic = nullptr;
  decltype(&::dbus_message_iter_append_fixed_array) appendFixedArray = nullptr;
  decltype(&::dbus_message_iter_open_container) openContainer = nullptr;
  decltype(&::dbus_message_iter_close_container) closeContainer = nullptr;
  decltype(&::dbus_message_iter_get_arg_type) argType = nullptr;
  decltype(&::dbus_message_iter_get_basic) getBasic = nullptr;
  decltype(&::dbus_message_iter_next) next = nullptr;
  decltype(&::dbus_message_iter_recurse) recurse = nullptr;
  bool ok = false;
  std::string error;  // why it is not ok
};

// Opened on first use and kept for the life of the process.
const Dbus& dbus();

// Appends to a message through libdbus's iterators; a container is open from its opening
// call to the matching close. Out of memory is libdbus's abort, as everywhere in it.
class DbusWriter {
 public:
  explicit DbusWriter(DBusMessage* message);
  DbusWriter(DbusWriter& parent, int type, const char* signature);
  void close();

  DbusWriter& str(std::string_view text);
  DbusWriter& path(const char* objectPath);
  DbusWriter& i32(std::int32_t value);
  DbusWriter& u32(std::uint32_t value);
  DbusWriter& boolean(bool value);
  DbusWriter& bytes(std::string_view data);
  DBusMessageIter* iter() { return &iter_; }

 private:
  DBusMessageIter iter_{};
  DbusWriter* parent_ = nullptr;
};

// Reads a message's arguments in order; a missing or mistyped one reads as empty.
class DbusReader {
 public:
  explicit DbusReader(DBusMessage* message);
  DbusReader(DbusReader& parent);  // the container the parent stands on; the parent moves on
  bool atEnd();
  int type();
  std::string str();
  std::int32_t i32();
  void skip();

 private:
  DBusMessageIter iter_{};
  bool ok_ = false;
};

}  // namespace yaro::platform
