// The picture writer on Linux: the module chicago-storm-plot.so, loaded
// with dlopen the first time a picture is asked for.
#include "cli/plot.h"
#include "cli/plot_renderer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "report/picture_module.h"
#include "platform/errors.h"

namespace chicago {

namespace {

std::string& ModuleFolderOverride()
{
    static std::string folder;
    return folder;
}

// The folder of the running program, from the kernel (not from argv or the
// environment, which a caller could point anywhere).
std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string p(path, static_cast<std::size_t>(n));
    return p.substr(0, p.rfind('/'));
}

}  // namespace

namespace {

// The module, loaded once, and a function it exports.
void* LoadModuleFunction(const char* symbol)
{
    static void* module = nullptr;
    if (module == nullptr) {
        std::vector<std::string> candidates;
        if (!ModuleFolderOverride().empty()) {
            candidates.push_back(ModuleFolderOverride() + '/' + kChicagoPlotModuleName);
        } else {
            const std::string folder = ProgramFolder();
            candidates.push_back(folder + '/' + kChicagoPlotModuleName);
            candidates.push_back(folder + "/../lib/chicago-storm/" + kChicagoPlotModuleName);
        }
        std::string why;
        for (const std::string& path : candidates) {
            // Always a path with a "/", so the dynamic loader searches nowhere else.
            void* loaded = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (loaded == nullptr) {
                if (why.empty() || ::access(path.c_str(), F_OK) == 0)
                    why = ::dlerror();
                continue;
            }
            if (::dlsym(loaded, kChicagoRenderPlotSymbol) != nullptr) {
                module = loaded;
                break;
            }
            why = path + " is not the picture writer";
        }
        if (module == nullptr)
            throw EException("Pictures are not available: " + why);
    }
    void* function = ::dlsym(module, symbol);
    if (function == nullptr)
        throw EException(std::string("Pictures are not available: the picture writer has no ") + symbol);
    return function;
}

}  // namespace

ChicagoRenderPlot LoadPlotRenderer()
{
    static const auto render = reinterpret_cast<ChicagoRenderPlot>(LoadModuleFunction(kChicagoRenderPlotSymbol));
    return render;
}

ChicagoRenderReport LoadReportRenderer()
{
    static const auto render =
        reinterpret_cast<ChicagoRenderReport>(LoadModuleFunction(kChicagoRenderReportSymbol));
    return render;
}

void SetPlotModuleFolder(const std::string& folder) { ModuleFolderOverride() = folder; }

void PreparePlotWriter() { LoadPlotRenderer(); }

}  // namespace chicago
