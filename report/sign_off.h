// The sign-off of a printed report, as a design file carries it: the
// project, the organisation, the report's number and date, and the lines
// where the engineers who prepared, checked and approved it sign (编制,
// 校核, 审核). A field left empty is printed as a line to fill by hand,
// never dropped. The block for the first page and the line for the foot of
// every page, for any report of the page engine.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include "report/report_document.h"

class QPainter;

namespace chicago {

struct TSignOff {
    QString project;       // 项目名称
    QString organisation;  // 编制单位
    QString preparedBy;    // 编制
    QString checkedBy;     // 校核
    QString approvedBy;    // 审核
    QString number;        // 报告编号
    QString date;          // 日期
};

// The block of the first page: one row a field, the value printed on its
// line, and the three signatures side by side.
// font, or the same face smaller (down to half its size) where text would
// not fit in room (device units): a page's fields and foot are shrunk to
// fit rather than cut.
QFont FittedFont(const QFont& font, const QString& text, double room);

void AddSignOffBlock(TReportDocument& doc, const TSignOff& signOff, const QFont& font);

// The line of the foot of a page within box (device units): the project,
// number and date on the left, the three signatures on the right, each a
// line with its name on it where one is given.
void DrawSignOffLine(QPainter& painter, const QRectF& box, const TSignOff& signOff, const QFont& font);

}  // namespace chicago
