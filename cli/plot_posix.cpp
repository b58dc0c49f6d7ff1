// The picture writer on Linux: the module chicago-storm-plot.so, loaded
// with dlopen the first time a picture is asked for.
#include "cli/plot.h"
#include "cli/plot_renderer.h"

#include <string>
#include <vector>

#include "report/picture_module.h"
#include "platform/errors.h"
#include "platform/loadable_module.h"

namespace chicago {

namespace {

std::string& ModuleFolderOverride()
{
    static std::string folder;
    return folder;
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
            std::string loaderMessage;
            void* loaded = LoadModule(path, loaderMessage);
            if (loaded == nullptr) {
                if (why.empty() || PathExists(path))
                    why = loaderMessage;
                continue;
            }
            if (ModuleSymbol(loaded, kChicagoRenderPlotSymbol) != nullptr) {
                module = loaded;
                break;
            }
            why = path + " is not the picture writer";
        }
        if (module == nullptr)
            throw EException(TMessage("Pictures are not available: %1", {why}));
    }
    void* function = ModuleSymbol(module, symbol);
    if (function == nullptr)
        throw EException(TMessage("Pictures are not available: the picture writer has no %1", {symbol}));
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
