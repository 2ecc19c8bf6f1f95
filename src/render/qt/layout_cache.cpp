// The laid-out paragraphs of recently shown lines, so scrolling and repainting reuse them.
#include "render/qt/layout_cache.h"

#include <iterator>

namespace parlix::render_qt {

const ParagraphLayout* LayoutCache::Find(std::size_t line)
{
    const auto found = m_index.find(line);
    if (found == m_index.end()) {
        return nullptr;
    }
    // Splicing relinks the node without invalidating iterators, so the one stored in m_index stays
    // correct.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->layout.get();
}

const ParagraphLayout& LayoutCache::Insert(std::size_t line, std::unique_ptr<ParagraphLayout> layout)
{
    // A leftover entry for the same line would, once evicted, erase the new entry's index key.
    if (const auto found = m_index.find(line); found != m_index.end()) {
        Remove(found->second);
    }
    // Counted before the move below empties the pointer.
    m_characters += static_cast<std::size_t>(layout->Text().size());
    m_entries.push_front(Entry{line, std::move(layout)});
    m_index[line] = m_entries.begin();
    // The newest entry stays even when it alone exceeds the budget, keeping the returned reference
    // valid: 150 characters against a budget of 100 evict all others.
    while (m_entries.size() > 1 && (m_entries.size() > m_capacity || m_characters > m_characterBudget)) {
        Remove(std::prev(m_entries.end()));
    }
    return *m_entries.front().layout;
}

// By value, because erasing the index entry destroys the iterator stored there; the node goes
// last, as its text and line are read first.
void LayoutCache::Remove(std::list<Entry>::iterator entry)
{
    m_characters -= static_cast<std::size_t>(entry->layout->Text().size());
    m_index.erase(entry->line);
    m_entries.erase(entry);
}

void LayoutCache::Forget(std::size_t line)
{
    if (const auto found = m_index.find(line); found != m_index.end()) Remove(found->second);
}

void LayoutCache::Clear()
{
    m_index.clear();
    m_entries.clear();
    m_characters = 0;
}

}  // namespace parlix::render_qt
