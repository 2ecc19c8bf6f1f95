// The laid-out paragraphs of recently shown lines, so scrolling and repainting reuse them.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

#include "render/qt/paragraph_layout.h"

namespace parlix::render_qt {

// Least recently used first out, holding at most capacity layouts and (beyond the newest one)
// characterBudget characters of text. Keys are line indices of one chat area; the owner clears
// the cache whenever an index may come to mean another line or the width or font changes.
class LayoutCache {
public:
    LayoutCache(std::size_t capacity, std::size_t characterBudget)
        : m_capacity(capacity), m_characterBudget(characterBudget)
    {
    }

    // The cached layout of a line, or null; a hit becomes the most recently used.
    const ParagraphLayout* Find(std::size_t line);
    const ParagraphLayout& Insert(std::size_t line, std::unique_ptr<ParagraphLayout> layout);
    // Drops the layout of one line, whose drawing depends on a line that came after it.
    void Forget(std::size_t line);
    void Clear();
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        std::size_t line;
        std::unique_ptr<ParagraphLayout> layout;
    };
    void Remove(std::list<Entry>::iterator entry);

    std::size_t m_capacity;
    std::size_t m_characterBudget;
    std::size_t m_characters = 0;  // text characters of all cached layouts
    std::list<Entry> m_entries;  // most recently used first
    std::unordered_map<std::size_t, std::list<Entry>::iterator> m_index;
};

}  // namespace parlix::render_qt
