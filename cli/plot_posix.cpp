#include "cli/plot.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "cli/plot_module.h"
#include "platform/errors.h"
#include "platform/export_file.h"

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

ChicagoRenderPlot LoadRenderer()
{
    static ChicagoRenderPlot render = nullptr;
    if (render != nullptr)
        return render;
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
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            if (why.empty() || ::access(path.c_str(), F_OK) == 0)
                why = ::dlerror();
            continue;
        }
        render = reinterpret_cast<ChicagoRenderPlot>(::dlsym(module, kChicagoRenderPlotSymbol));
        if (render != nullptr)
            return render;
        why = path + " is not the picture writer";
    }
    throw EException("Pictures are not available: " + why);
}

}  // namespace

void SetPlotModuleFolder(const std::string& folder) { ModuleFolderOverride() = folder; }

void PreparePlotWriter() { LoadRenderer(); }

std::string RenderPlot(TPlotFormat format, std::span<const double> intensities, int width, int height,
                       int step, TPlotBlocks blocks)
{
    const ChicagoRenderPlot render = LoadRenderer();
    const int formatCode = format == TPlotFormat::Png ? 0 : format == TPlotFormat::Svg ? 1 : 2;
    const ChicagoPlotRequest request{formatCode, intensities.data(), intensities.size(), width, height,
                                     std::max(step, 0), blocks == TPlotBlocks::Bars ? 1 : 0};
    // Drawn in memory first, so that a file that cannot be written is
    // reported with its own error.
    std::string bytes;
    const auto sink = [](void* context, const char* data, std::size_t size) {
        static_cast<std::string*>(context)->append(data, size);
    };
    if (render(&request, sink, &bytes) != 0)
        throw EOutOfMemory();
    return bytes;
}

void WritePlotFile(const std::string& path, TPlotFormat format, const std::vector<double>& intensities,
                   int width, int height, int step, TPlotBlocks blocks)
{
    const std::string bytes = RenderPlot(format, intensities, width, height, step, blocks);
    TExportFile file;
    file.Create(path);
    file.Write(bytes);
    file.Commit();
}

}  // namespace chicago
