// Built only where libdbus's headers were found (YARO_HAVE_DBUS).
#ifdef YARO_HAVE_DBUS
#include "platform/posix/dbus_library.h"

#include "platform/posix/shared_library.h"

namespace yaro::platform {
namespace {

constexpr const char* kLibdbus = "libdbus-1.so.3";

Dbus openDbus() {
  Dbus d;
  const SharedLibrary lib = openLibrary(kLibdbus);
  if (!lib.handle) {
    d.error = lib.error;
    return d;
  }
  d.ok = bindSymbol(lib, "dbus_error_init", d.errorInit) &&
         bindSymbol(lib, "dbus_error_free", d.errorFree) &&
         bindSymbol(lib, "dbus_connection_open_private", d.openPrivate) &&
         bindSymbol(lib, "dbus_connection_set_exit_on_disconnect", d.setExitOnDisconnect) &&
         bindSymbol(lib, "dbus_bus_register", d.busRegister) &&
         bindSymbol(lib, "dbus_bus_request_name", d.requestName) &&
         bindSymbol(lib, "dbus_bus_add_match", d.addMatch) &&
         bindSymbol(lib, "dbus_bus_name_has_owner", d.nameHasOwner) &&
         bindSymbol(lib, "dbus_connection_add_filter", d.addFilter) &&
         bindSymbol(lib, "dbus_connection_try_register_object_path", d.registerPath) &&
         bindSymbol(lib, "dbus_connection_read_write_dispatch", d.readWriteDispatch) &&
         bindSymbol(lib, "dbus_connection_send", d.send) &&
         bindSymbol(lib, "dbus_connection_flush", d.flush) &&
         bindSymbol(lib, "dbus_connection_close", d.close) &&
         bindSymbol(lib, "dbus_connection_unref", d.unref) &&
         bindSymbol(lib, "dbus_message_new_method_call", d.newMethodCall) &&
         bindSymbol(lib, "dbus_message_new_method_return", d.newMethodReturn) &&
         bindSymbol(lib, "dbus_message_new_error", d.newError) &&
         bindSymbol(lib, "dbus_message_unref", d.messageUnref) &&
         bindSymbol(lib, "dbus_message_get_type", d.messageType) &&
         bindSymbol(lib, "dbus_message_get_interface", d.messageInterface) &&
         bindSymbol(lib, "dbus_message_get_member", d.messageMember) &&
         bindSymbol(lib, "dbus_message_get_reply_serial", d.replySerial) &&
         bindSymbol(lib, "dbus_message_get_error_name", d.errorName) &&
         bindSymbol(lib, "dbus_message_iter_init", d.iterInit) &&
         bindSymbol(lib, "dbus_message_iter_init_append", d.iterInitAppend) &&
         bindSymbol(lib, "dbus_message_iter_append_basic", d.appendBasic) &&
         bindSymbol(lib, "dbus_message_iter_append_fixed_array", d.appendFixedArray) &&
         bindSymbol(lib, "dbus_message_iter_open_container", d.openContainer) &&
         bindSymbol(lib, "dbus_message_iter_close_container", d.closeContainer) &&
         bindSymbol(lib, "dbus_message_iter_get_arg_type", d.argType) &&
         bindSymbol(lib, "dbus_message_iter_get_basic", d.getBasic) &&
         bindSymbol(lib, "dbus_message_iter_next", d.next) &&
         bindSymbol(lib, "dbus_message_iter_recurse", d.recurse);
  if (!d.ok) d.error = std::string(kLibdbus) + " lacks a function the icon needs";
  return d;
}

}  // namespace

const Dbus& dbus() {
  static const Dbus d = openDbus();
  return d;
}

DbusWriter::DbusWriter(DBusMessage* message) { dbus().iterInitAppend(message, &iter_); }

DbusWriter::DbusWriter(DbusWriter& parent, int type, const char* signature) : parent_(&parent) {
  dbus().openContainer(&parent.iter_, type, signature, &iter_);
}

void DbusWriter::close() {
  if (parent_) dbus().closeContainer(&parent_->iter_, &iter_);
  parent_ = nullptr;
}

DbusWriter& DbusWriter::str(std::string_view text) {
  // libdbus takes a C string; the texts written here hold no NUL.
  const std::string copy(text);
  const char* p = copy.c_str();
  dbus().appendBasic(&iter_, DBUS_TYPE_STRING, static_cast<const void*>(&p));
  return *this;
}

DbusWriter& DbusWriter::path(const char* objectPath) {
  dbus().appendBasic(&iter_, DBUS_TYPE_OBJECT_PATH, static_cast<const void*>(&objectPath));
  return *this;
}

DbusWriter& DbusWriter::i32(std::int32_t value) {
  const dbus_int32_t v = value;
  dbus().appendBasic(&iter_, DBUS_TYPE_INT32, &v);
  return *this;
}

DbusWriter& DbusWriter::u32(std::uint32_t value) {
  const dbus_uint32_t v = value;
  dbus().appendBasic(&iter_, DBUS_TYPE_UINT32, &v);
  return *this;
}

DbusWriter& DbusWriter::boolean(bool value) {
  const dbus_bool_t v = value ? TRUE : FALSE;
  dbus().appendBasic(&iter_, DBUS_TYPE_BOOLEAN, &v);
  return *this;
}

DbusWriter& DbusWriter::bytes(std::string_view data) {
  DbusWriter array(*this, DBUS_TYPE_ARRAY, DBUS_TYPE_BYTE_AS_STRING);
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  dbus().appendFixedArray(&array.iter_, DBUS_TYPE_BYTE, static_cast<const void*>(&p),
                          static_cast<int>(data.size()));
  array.close();
  return *this;
}

DbusReader::DbusReader(DBusMessage* message) : ok_(dbus().iterInit(message, &iter_) != 0) {}

DbusReader::DbusReader(DbusReader& parent) {
  const int t = parent.type();
  ok_ = t == DBUS_TYPE_ARRAY || t == DBUS_TYPE_STRUCT || t == DBUS_TYPE_VARIANT ||
        t == DBUS_TYPE_DICT_ENTRY;
  if (ok_) {
    dbus().recurse(&parent.iter_, &iter_);
    parent.skip();
  }
}

bool DbusReader::atEnd() { return !ok_ || dbus().argType(&iter_) == DBUS_TYPE_INVALID; }

int DbusReader::type() { return ok_ ? dbus().argType(&iter_) : DBUS_TYPE_INVALID; }

std::string DbusReader::str() {
  std::string out;
  if (type() == DBUS_TYPE_STRING) {
    const char* p = nullptr;
    dbus().getBasic(&iter_, static_cast<void*>(&p));
    if (p) out = p;
  }
  skip();
  return out;
}

std::int32_t DbusReader::i32() {
  dbus_int32_t v = 0;
  if (type() == DBUS_TYPE_INT32) dbus().getBasic(&iter_, &v);
  skip();
  return v;
}

void DbusReader::skip() {
  if (!atEnd()) dbus().next(&iter_);
}

}  // namespace yaro::platform

#endif  // YARO_HAVE_DBUS
