// The storm chart as a picture file, drawn without a display.
#pragma once

#include <span>
#include <string>

#include "export/picture_format.h"
#include "platform/messages.h"

namespace chicago {

// Loads the picture writer, which is a module of its own so that runs
// without a picture load no Qt. Raises EException saying pictures are not
// available where it is missing (a build without the Qt windows).
void PreparePlotWriter();

// Where the module is looked for: by default beside the program and in
// ../lib/chicago-storm/ from it; tests point elsewhere.
void SetPlotModuleFolder(const std::string& folder);

// The chart of the intensities for a report, width x height pixels (a PDF
// page of that many pixels at 96 to the inch), as the bytes of a file of
// that format. With step 0, element k is the intensity in mm/min at minute
// k, drawn as a line; with a step above 0 (minutes), element k is the mean
// intensity in mm/min of the block from minute k·step to (k + 1)·step,
// drawn as a stepped line. Raises what PreparePlotWriter raises, and
// EOutOfMemory.
// The title and axes are in `language`.
std::string RenderPlot(TPictureFormat format, std::span<const double> intensities, int width, int height,
                       int step = 0, TLanguage language = TLanguage::Chinese);

}  // namespace chicago
