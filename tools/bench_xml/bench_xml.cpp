// Times parsing, serialising and saving settings documents of 1,000 and 10,000 server entries;
// each figure is the median of several runs, printed as "name: value unit". The 10k figures
// should be about ten times the 1k ones: every settings change rewrites the whole file.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "xml/xml_document.h"

namespace {

constexpr int kRuns = 9;

void BuildSettings(XMLK::XML& doc, int servers)
{
    doc.root.AddVariable("KickReason", "Get lost!");
    doc.root.AddVariable("ls", "14");
    auto nick = doc.root.AddChild("Nick");
    nick->AddVariable("Nick", "someone");
    auto list = doc.root.AddChild("Servers");
    for (int i = 0; i < servers; ++i) {
        auto s = list->AddChild("s");
        s->AddVariable("Group", "Network " + std::to_string(i % 50));
        s->AddVariable("Name", "Server \"" + std::to_string(i) + "\" & <co>");
        s->AddVariable("Address", "irc" + std::to_string(i) + ".example.net,irc.example.org");
        s->AddVariable("Port", "6667");
        s->AddVariable("SSL", i % 2 ? "1" : "0");
        s->AddVariable("Password", "protected:aes256gcm:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
        s->AddVariable("Auto", "/join #a\r/msg nickserv identify");
        s->AddVariable("FavoriteChannels", "#one,#two,#three");
    }
    auto scripts = doc.root.AddChild("Scripts")->AddChild("e");
    scripts->AddVariable("Command", "Demo");
    scripts->AddContent("var j = 1;\nParlix.alert(j);", 0);
}

// CPU time of this thread, so that other processes on a busy machine do not count; a save's
// wait for the disk is not CPU time, so saves are timed by the wall clock.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double MedianMs(const std::function<void()>& work, double (*clock)() = ThreadCpuMs)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const double start = clock();
        work();
        times.push_back(clock() - start);
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times[kRuns / 2];
}

void Measure(int servers, const char* label, const std::filesystem::path& folder)
{
    XMLK::XML doc;
    BuildSettings(doc, servers);
    const std::string text = doc.Serialize();
    const std::filesystem::path file = folder / ("settings-" + std::string(label) + ".xml");
    bool ok = true;

    // Each run parses into a fresh document; freeing the trees is left out of the figure.
    std::vector<std::unique_ptr<XMLK::XML>> parsed;
    for (int i = 0; i < kRuns; ++i) parsed.push_back(std::make_unique<XMLK::XML>());
    std::size_t next = 0;
    const double parse = MedianMs([&] {
        XMLK::XML& target = *parsed[next++];
        ok = ok && target.Parse(text) == XMLK::kXmlSuccess && target.root.Children().size() == 3;
    });
    parsed.clear();
    const double serialize = MedianMs([&] { ok = ok && doc.Serialize().size() == text.size(); });
    const double save = MedianMs([&] { ok = ok && doc.Save(file) == XMLK::kXmlSuccess; }, WallMs);
    if (!ok) {
        std::fprintf(stderr, "bench_xml: a run failed\n");
        std::exit(1);
    }
    std::printf("xml_bytes_%s: %zu bytes\n", label, text.size());
    std::printf("xml_parse_%s_ms: %.3f ms\n", label, parse);
    std::printf("xml_serialize_%s_ms: %.3f ms\n", label, serialize);
    std::printf("xml_save_%s_ms: %.3f ms\n", label, save);
}

}  // namespace

int main()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-xml-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "bench_xml: no temporary folder\n");
        return 1;
    }
    const std::filesystem::path folder(pattern);
    Measure(1000, "1k", folder);
    Measure(10000, "10k", folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
