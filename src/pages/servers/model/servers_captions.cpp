// The servers page's own messages in the nine languages of the string table.
#include "pages/servers/model/servers_captions.h"

#include "settings/ui_strings.h"

namespace parlix::pages {

std::u16string NoAddressMessage()
{
    switch (settings::CurrentLanguage()) {
    case 1: return u"أدخل عنوان الخادم أولاً.";
    case 4: return u"请先输入服务器地址。";
    case 7: return u"Bitte zuerst eine Serveradresse eingeben.";
    case 8: return u"Εισαγάγετε πρώτα μια διεύθυνση διακομιστή.";
    case 10: return u"Introduzca primero una dirección de servidor.";
    case 12: return u"Saisissez d'abord une adresse de serveur.";
    case 25: return u"Сначала введите адрес сервера.";
    case 57: return u"पहले सर्वर का पता दर्ज करें।";
    default: return u"Enter a server address first.";
    }
}

}  // namespace parlix::pages
