// A script child's two output streams: records of a header byte (bit 0 the stream, the other bits
// how many tenths of a second pass before it), a length byte and that many bytes. Every line that
// comes out is within the line bound, holds no line end and no escape, the run's bound holds, and
// each line fed is either shown or counted as left out.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scripting/child_output.h"

using namespace parlix::scripting;

namespace {

void Check(const std::vector<OutputLine>& lines, std::size_t& shown)
{
    for (const auto& line : lines) {
        if (line.text.size() > kMaxOutputLineBytes + 4) std::abort();  // the bound and " …"
        if (line.text.find('\n') != std::string::npos || line.text.find('\x1b') != std::string::npos) std::abort();
    }
    shown += lines.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto now = ChildOutput::Clock::time_point{};
    ChildOutput output(now);
    std::size_t shown = 0;
    std::size_t fed = 0;
    bool open[2] = {false, false};  // a line begun and not ended, per stream
    while (size >= 2) {
        const int stream = data[0] & 1;
        now += std::chrono::milliseconds(100) * (data[0] >> 1);
        const std::size_t length = std::min<std::size_t>(data[1], size - 2);
        const std::string_view bytes(reinterpret_cast<const char*>(data + 2), length);
        for (const char byte : bytes) {
            if (byte == '\n') ++fed;
            open[stream] = byte != '\n';
        }
        Check(output.Take(stream ? OutputStream::Err : OutputStream::Out, bytes, now), shown);
        data += 2 + length;
        size -= 2 + length;
    }
    fed += open[0] + open[1];
    Check(output.Finish(now), shown);
    if (shown > kMaxOutputLines || shown + output.LeftOut() != fed) std::abort();
    return 0;
}
