#include "ui/system_faces.h"

#include "platform/font_faces.h"

namespace chicago {

bool SystemHasPreferredFace()
{
    // The system faces of chart/fonts.cpp's lists, in their order.
    return SystemHasAnyFace({"SimSun", "宋体", "NSimSun", "Microsoft YaHei UI", "Microsoft YaHei", "DengXian", "SimHei"});
}

}  // namespace chicago
