// ListItem: notifying setters and derived values.
#include "engine/model/list_item.h"

namespace parlix::engine {

void ListItem::SetColor(ItemColor color)
{
    // Channels change one at a time, so a callback for R still reads the old G, B and A.
    SetR(color.r);
    SetG(color.g);
    SetB(color.b);
    SetA(color.a);
}

void ListItem::SetColorChannel(int& channel, int value, std::string_view name)
{
    if (channel == value) return;
    channel = value;
    Notify(name);
    Notify("ColorX");
}

double ListItem::ProgressValue() const
{
    if (m_size == 0) return 0.0;
    // Dividing as integers would give 0 until completion; as doubles, 50 of 200 gives 0.25.
    return static_cast<double>(m_sizeCompleted) / static_cast<double>(m_size);
}

}  // namespace parlix::engine
