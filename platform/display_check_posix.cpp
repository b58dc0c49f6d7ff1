#include "platform/display_check.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace chicago {

namespace {

// The few calls of libxcb this needs, loaded at run time: the program has
// no link to it of its own, Qt's X platform plugin loads it anyway.
struct xcb_connection_t;
using ConnectFn = xcb_connection_t* (*)(const char*, int*);
using HasErrorFn = int (*)(xcb_connection_t*);
using DisconnectFn = void (*)(xcb_connection_t*);

}  // namespace

bool CanOpenXDisplay(const char* display)
{
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr)
        return true;
    const auto connect = reinterpret_cast<ConnectFn>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasErrorFn>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<DisconnectFn>(dlsym(xcb, "xcb_disconnect"));
    bool open = true;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        xcb_connection_t* connection = connect(display, nullptr);
        // xcb_connect never gives null: a failed connection is an error
        // object, which is disconnected (freed) all the same.
        open = hasError(connection) == 0;
        disconnect(connection);
    }
    dlclose(xcb);
    return open;
}

bool CanOpenWaylandDisplay(const char* display)
{
    std::string path = display;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0')
            return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool open = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return open;
}

}  // namespace chicago
