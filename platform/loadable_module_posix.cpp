#include "platform/loadable_module.h"

#include <climits>

#include <dlfcn.h>
#include <unistd.h>

namespace chicago {

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string p(path, static_cast<std::size_t>(n));
    return p.substr(0, p.rfind('/'));
}

void* LoadModule(const std::string& path, std::string& why)
{
    void* const loaded = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded == nullptr) {
        const char* message = ::dlerror();
        why = message != nullptr ? message : "";
    }
    return loaded;
}

void* ModuleSymbol(void* module, const char* name) { return ::dlsym(module, name); }

bool PathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace chicago
