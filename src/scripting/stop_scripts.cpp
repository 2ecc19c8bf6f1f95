// Stopping every script at the user's word.
#include "scripting/stop_scripts.h"

#include <algorithm>
#include <string>

#include "commands/command_processor.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "engine/protocol/utf_text.h"
#include "scripting/script_interrupts.h"
#include "settings/ui_messages.h"

namespace parlix::scripting {

void StopScriptsAndDropLines()
{
    // Interrupting comes before dropping; the other way round, a running script could queue new
    // lines after the drop.
    const std::vector<std::uint64_t> stopped = StopRunningScripts();
    for (const auto& session : engine::Sessions()) {
        const std::size_t dropped = commands::DropScriptRunLines(*session);
        const bool ran = std::find(stopped.begin(), stopped.end(), session->Handle()) != stopped.end();
        // A session whose script ran is told even when 0 lines were dropped; one without a page
        // loses its lines silently.
        if ((dropped == 0 && !ran) || !session->chatPage) continue;
        // The literal is split because a hex escape takes every hex digit after it: "\x0304" would
        // be one character.
        session->chatPage->AddLine(nullptr, u"\x03" u"04" + settings::FormatUiMessage(
                                                settings::UiMessage::ScriptsStopped,
                                                {engine::ToUtf16(std::to_string(dropped))}));
    }
}

}  // namespace parlix::scripting
