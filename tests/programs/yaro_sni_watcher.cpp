// A stand-in for a desktop's StatusNotifierWatcher on the session bus the environment names:
// owns org.kde.StatusNotifierWatcher, prints "ready" once it does, and appends one line per
// RegisterStatusNotifierItem call to the file given as its argument: the service it was told
// and the caller's unique name. Runs until killed. Exit status: 2 bad use, 1 no bus or name.
#ifdef YARO_HAVE_DBUS
#include <dbus/dbus.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* conn = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (!conn) {
    std::fprintf(stderr, "no bus: %s\n", error.message);
    return 1;
  }
  if (dbus_bus_request_name(conn, "org.kde.StatusNotifierWatcher", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                            &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  // What came while the name was asked for is already queued (an item that saw the name appear
  // may call at once): answer the queue first, then wait for more.
  do {
    while (DBusMessage* message = dbus_connection_pop_message(conn)) {
      if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
        DBusMessage* reply = nullptr;
        const char* service = nullptr;
        if (dbus_message_is_method_call(message, "org.kde.StatusNotifierWatcher",
                                        "RegisterStatusNotifierItem") &&
            dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &service,
                                  DBUS_TYPE_INVALID)) {
          if (std::FILE* f = std::fopen(argv[1], "a")) {
            std::fprintf(f, "%s %s\n", service, dbus_message_get_sender(message));
            std::fclose(f);
          }
          reply = dbus_message_new_method_return(message);
        } else {
          reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "not here");
        }
        dbus_connection_send(conn, reply, nullptr);
        dbus_message_unref(reply);
      }
      dbus_message_unref(message);
    }
  } while (dbus_connection_read_write(conn, -1));
  return 0;
}
#else
int main() { return 2; }
#endif
