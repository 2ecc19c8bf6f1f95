// The laid-out paragraphs of recently shown lines, so scrolling and repainting reuse them.
#include "render/qt/layout_cache.h"

namespace parlix::render_qt {

const ParagraphLayout* LayoutCache::Find(std::size_t line)
{
    const auto found = m_index.find(line);
    if (found == m_index.end()) {
        return nullptr;
    }
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->layout.get();
}

const ParagraphLayout& LayoutCache::Insert(std::size_t line, std::unique_ptr<ParagraphLayout> layout)
{
    if (const auto found = m_index.find(line); found != m_index.end()) {
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    m_entries.push_front(Entry{line, std::move(layout)});
    m_index[line] = m_entries.begin();
    while (m_entries.size() > m_capacity && m_entries.size() > 1) {
        m_index.erase(m_entries.back().line);
        m_entries.pop_back();
    }
    return *m_entries.front().layout;
}

void LayoutCache::Clear()
{
    m_index.clear();
    m_entries.clear();
}

}  // namespace parlix::render_qt
