// Display lines as the chat view shows them: the formatting-code parser, then the chat area's
// layout, painting, selection and export at a fixed width on the offscreen platform. The first
// byte picks the theme and whether lines start italic; the rest is a few lines split at LF.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "render/display_line_parser.h"
#include "render/qt/chat_text_view.h"
#include "render/qt/paragraph_layout.h"

namespace {

using namespace parlix;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr std::size_t kMaxLines = 6;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "parlix_fuzz_display_line";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < kMaxLines) {
        const std::size_t lf = text.find('\n');
        lines.push_back(text.substr(0, lf));
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    }
    return lines;
}

// One paragraph on its own: layout at the fixed width, drawing with a selection, and the hit
// tests the mouse handlers use.
void LayOutParagraph(const std::vector<render::LineElement>& elements, const QFont& font)
{
    render_qt::ParagraphLayout paragraph(elements, font, kWidth);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int length = static_cast<int>(paragraph.Text().size());
    paragraph.Draw(painter, QPointF(0, 0), length / 3, length, QPalette());
    for (const QPointF point : {QPointF(1, 1), QPointF(kWidth / 2.0, paragraph.Height() / 2), QPointF(kWidth - 1, paragraph.Height())}) {
        (void)paragraph.CursorAt(point);
        (void)paragraph.LinkAt(point);
    }
    for (const int position : {0, length / 2, length}) {
        (void)paragraph.CharacterRect(position);
        (void)paragraph.WordAt(position);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Application();
    static render_qt::ChatTextView view;
    static bool dark = false;
    static bool configured = [] {
        view.SetThemeSource([] { return dark; });
        view.resize(kWidth, kHeight);
        return true;
    }();
    (void)configured;
    if (size == 0) return 0;

    dark = (data[0] & 1) != 0;
    const int startItalic = (data[0] & 2) ? 1 : 0;
    const std::vector<std::string_view> lines =
        SplitLines(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    for (const std::string_view line : lines) {
        const auto elements = render::ParseDisplayLine(line, startItalic, dark);
        // The parser is pure: a second parse of the same bytes must give the same elements.
        if (render::ParseDisplayLine(line, startItalic, dark) != elements) std::abort();
        LayOutParagraph(elements, view.font());
    }

    view.ReplaceLines(lines);
    if (!lines.empty()) view.AppendLine(lines.front(), startItalic);
    (void)view.ContentHeight(kWidth);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    view.SelectAll();
    (void)view.SelectedText();
    (void)view.ExportFormattedText();
    view.ScrollToTop();
    view.render(&image);
    return 0;
}
