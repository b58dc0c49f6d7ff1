// The user guide beside the program: the README's sections for users, the
// pictures inside the page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/user_guide.h"

namespace chicago {
namespace {

TEST(UserGuide, IsTheReadmesUserSectionsWithItsPictures)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QFile picture(QDir(root.path()).filePath(QStringLiteral("shot.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("PNGDATA");
    picture.close();
    const QString html = UserGuideHtml(QStringLiteral("# 芝加哥雨型生成器\n\nBuild it with ./run.sh\n\n"
                                                      "## What it does\n\n计算雨型\n\n![窗口](shot.png)\n\n"
                                                      "## The windows\n\n| a | b |\n|---|---|\n| 1 | 2 |\n"),
                                       QDir(root.path()));
    for (const char* part : {"芝加哥雨型生成器", "What it does", "计算雨型", "The windows", "<table",
                             "data:image/png;base64,UE5HREFUQQ=="})
        EXPECT_TRUE(html.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(html.contains(QStringLiteral("run.sh"))) << "the set-up for developers stays out";
#ifdef CHICAGO_USER_GUIDE
    // The guide built beside the program.
#ifdef _WIN32
    QFile built(QStringLiteral("Z:" CHICAGO_USER_GUIDE));  // the build's Linux path, under Wine
#else
    QFile built(QStringLiteral(CHICAGO_USER_GUIDE));
#endif
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(built.readAll());
    for (const char* heading : {"Command line", "Formula files", "Fitting a formula", "The windows"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_FALSE(text.contains(QStringLiteral("src=\"docs/"))) << "every picture inside";
#endif
}

}  // namespace
}  // namespace chicago
