// The message tables and the filling in of their placeholders.
#include "settings/ui_messages.h"

#include <algorithm>
#include <array>

#include "settings/ui_strings.h"

namespace parlix::settings {

namespace {

using Table = std::array<std::u16string_view, kUiMessageCount>;

// Each table holds the messages in the order of UiMessage. The paths stand on lines of their
// own, so a long path does not break a sentence. The chat notices carry no formatting codes and
// no line end: the engine adds its colour and layout around them, the same in every language.
constexpr Table kEnglish = {
    u"The settings file could not be read completely:\n%1\n\n"
    u"Parlix goes on with what it could read and will save over that file. The original file is kept as:\n%2",
    u"The settings could not be saved to:\n%1\n%2\n\n"
    u"Changes are kept while Parlix runs, and saving is tried again with the next change.",
    u"The log could not be saved to:\n%1\n%2",
    u"Parlix cannot start: there is no home folder to keep its settings in. HOME is not set and the user "
    u"account has no home folder. Set HOME, or XDG_CONFIG_HOME and XDG_DATA_HOME, to a folder of your own.",
    u"Connection closed: the server took no data for %1 s.",
    u"Not sent: the line is %1 bytes long, the server takes at most %2.",
    u"Certificate revocation could not be checked: %1",
    u"Certificate revoked: %1",
    u"… (the rest of this line was left out)",
    u"… (the rest of the message of the day was left out)",
    u"… %1 more channels were left out",
    u"(not answered: too many requests)",
    u"Script stopped: one command or event may run at most %1 lines through scripts.",
    u"Script not run: its PowerShell command line would be %1 characters long, at most %2 are possible.",
    u"Automatic",
    u"Runs as",
    u"Trigger “%1” never fires, it is not a valid pattern: %2 (at character %3)",
    u"AI chatbot not started: “%1” is not an http or https address.",
    u"AI chatbot: the request to %1 failed: no connection could be made, or the secure connection was refused.",
    u"AI chatbot: %1 refused the request: %2",
    u"AI chatbot: %1 requests were sent in the last hour, the most allowed. Further private messages get no answer until fewer were sent in the last hour.",
    u"Service",
    u"Own server",
    u"Key",
    u"Model",
    u"Answer only (nicks, empty: everyone)",
    u"Requests per hour",
    u"Start",
    u"Waiting",
    u"Receiving",
    u"Complete",
    u"Failed",
    u"%1 bytes",
    u"%1 KB",
    u"%1 MB",
    u"%1 GB",
    u"From %1",
    u"Not received: a file already exists at:\n%1\nReceived files never replace a file. Choose another name.",
    u"No files offered yet. When someone sends you a file, it appears here.",
    u"Sending",
    u"Lines sent at once",
    u"Then one line every (ms)",
    u"%1 lines waiting to be sent",
    u"Reconnecting in %1 s",
    u"Stop",
};

// The array size is fixed, yet a list that is too short still compiles: entries left off the end
// become empty views and show as blank text. A comma forgotten between two messages joins them and
// shifts those after it, while the two halves of the first message join on purpose. Placeholders
// keep ASCII digits, since FormatUiMessage does not recognise Arabic ones. With the argument "12"
// the notice about channels left out ends in 12 here, where the English one has the number near
// its start.
constexpr Table kArabic = {
    u"تعذرت قراءة ملف الإعدادات بالكامل:\n%1\n\n"
    u"يتابع Parlix بما أمكن قراءته وسيحفظ فوق هذا الملف. تم الاحتفاظ بالملف الأصلي باسم:\n%2",
    u"تعذر حفظ الإعدادات في:\n%1\n%2\n\n"
    u"تبقى التغييرات محفوظة أثناء تشغيل Parlix، وستتم محاولة الحفظ مجددًا عند التغيير التالي.",
    u"تعذر حفظ السجل في:\n%1\n%2",
    u"لا يمكن تشغيل Parlix: لا يوجد مجلد منزلي لحفظ إعداداته. المتغير HOME غير معيّن وحساب المستخدم "
    u"ليس له مجلد منزلي. عيّن HOME، أو XDG_CONFIG_HOME و XDG_DATA_HOME، إلى مجلد خاص بك.",
    u"أُغلق الاتصال: لم يستقبل الخادم أي بيانات لمدة %1 ثانية.",
    u"لم يُرسل: طول السطر %1 بايت، والخادم يقبل %2 على الأكثر.",
    u"تعذّر التحقق من إلغاء الشهادة: %1",
    u"الشهادة ملغاة: %1",
    u"… (حُذف باقي هذا السطر)",
    u"… (حُذف باقي رسالة اليوم)",
    u"… قنوات أخرى لم تُعرض: %1",
    u"(لم يُرَدّ عليه: طلبات كثيرة جدًا)",
    u"أُوقف النص البرمجي: يمكن لأمر أو حدث واحد تشغيل %1 سطر على الأكثر عبر النصوص البرمجية.",
    u"لم يُشغَّل السكربت: سيكون طول سطر أوامر PowerShell الخاص به %1 حرفًا، والحد الأقصى %2.",
    u"تلقائي",
    u"يعمل كـ",
    u"المُشغِّل «%1» لن يعمل أبدًا، فهو ليس نمطًا صالحًا: %2 (عند الحرف %3)",
    u"لم يبدأ روبوت الدردشة بالذكاء الاصطناعي: «%1» ليس عنوان http أو https.",
    u"روبوت الدردشة بالذكاء الاصطناعي: فشل الطلب إلى %1: تعذّر إنشاء اتصال، أو رُفض الاتصال الآمن.",
    u"روبوت الدردشة بالذكاء الاصطناعي: رفض %1 الطلب: %2",
    u"روبوت الدردشة بالذكاء الاصطناعي: أُرسل %1 طلبًا خلال الساعة الأخيرة، وهو الحد الأقصى المسموح. لن تتلقى الرسائل الخاصة التالية ردًا حتى يقل عدد الطلبات المرسلة خلال الساعة الأخيرة.",
    u"الخدمة",
    u"خادم خاص",
    u"المفتاح",
    u"النموذج",
    u"الرد فقط على (الأسماء المستعارة، فارغ: الجميع)",
    u"الطلبات في الساعة",
    u"بدء",
    u"في الانتظار",
    u"جارٍ الاستلام",
    u"مكتمل",
    u"فشل",
    u"%1 بايت",
    u"%1 كيلوبايت",
    u"%1 ميغابايت",
    u"%1 غيغابايت",
    u"من %1",
    u"لم يُستلم: يوجد ملف بالفعل في:\n%1\nالملفات المستلمة لا تحل محل أي ملف أبدًا. اختر اسمًا آخر.",
    u"لم يُعرض أي ملف بعد. عندما يرسل إليك أحد ملفًا، يظهر هنا.",
    u"الإرسال",
    u"الأسطر المرسلة دفعة واحدة",
    u"ثم سطر واحد كل (مللي ثانية)",
    u"%1 سطر بانتظار الإرسال",
    u"إعادة الاتصال خلال %1 ث",
    u"إيقاف",
};

// Placeholders need the ASCII percent sign, because a full-width one would be copied as ordinary
// text. The two literals of the start-up message join without a blank, as Chinese sets none
// between sentences. A number may stand wherever the language wants it: the reconnect text begins
// with %1 here, so "5" gives "5 秒后重新连接", while the English pattern has it near the end.
constexpr Table kChinese = {
    u"无法完整读取设置文件：\n%1\n\nParlix 将使用已读取的内容继续运行，并会覆盖该文件。原始文件已保留为：\n%2",
    u"无法将设置保存到：\n%1\n%2\n\n在 Parlix 运行期间更改会保留，下次更改时将再次尝试保存。",
    u"无法将日志保存到：\n%1\n%2",
    u"Parlix 无法启动：没有可用于保存设置的主文件夹。HOME 未设置，且用户帐户没有主文件夹。"
    u"请将 HOME，或 XDG_CONFIG_HOME 和 XDG_DATA_HOME，设置为您自己的文件夹。",
    u"连接已关闭：服务器在 %1 秒内未接收任何数据。",
    u"未发送：该行长 %1 字节，服务器最多接受 %2 字节。",
    u"无法检查证书吊销状态：%1",
    u"证书已被吊销：%1",
    u"…（此行其余部分已省略）",
    u"…（今日消息的其余部分已省略）",
    u"…另有 %1 个频道已省略",
    u"（未回复：请求过多）",
    u"脚本已停止：一条命令或一个事件通过脚本最多只能运行 %1 行。",
    u"脚本未运行：其 PowerShell 命令行将长达 %1 个字符，最多只能有 %2 个。",
    u"自动",
    u"运行方式",
    u"触发器“%1”永远不会触发，它不是有效的模式：%2（位于第 %3 个字符）",
    u"AI 聊天机器人未启动：“%1”不是 http 或 https 地址。",
    u"AI 聊天机器人：发往 %1 的请求失败：无法建立连接，或安全连接被拒绝。",
    u"AI 聊天机器人：%1 拒绝了请求：%2",
    u"AI 聊天机器人：过去一小时内已发送 %1 个请求，已达上限。在过去一小时内的请求数减少之前，后续私聊消息将不会得到回复。",
    u"服务",
    u"自己的服务器",
    u"密钥",
    u"模型",
    u"仅回复（昵称，留空：所有人）",
    u"每小时请求数",
    u"开始",
    u"等待中",
    u"接收中",
    u"已完成",
    u"失败",
    u"%1 字节",
    u"%1 KB",
    u"%1 MB",
    u"%1 GB",
    u"来自 %1",
    u"未接收：该位置已存在文件：\n%1\n接收的文件从不替换已有文件。请选择其他名称。",
    u"尚无文件传送请求。当有人向您发送文件时，它会显示在这里。",
    u"发送",
    u"一次发送的行数",
    u"之后每隔（毫秒）发送一行",
    u"%1 行等待发送",
    u"%1 秒后重新连接",
    u"停止",
};

// The quotation marks around %1 in the trigger and chatbot messages are typographic characters; a
// plain ASCII quote in their place would end the literal unless escaped. Where a sentence runs
// over several literals, the earlier one ends with the blank, as in "wurde " before "aufbewahrt".
// Without that blank the two words would run together, since the compiler joins the pieces exactly
// as they stand.
constexpr Table kGerman = {
    u"Die Einstellungsdatei konnte nicht vollständig gelesen werden:\n%1\n\n"
    u"Parlix arbeitet mit dem Gelesenen weiter und wird diese Datei überschreiben. Die Originaldatei wurde "
    u"aufbewahrt als:\n%2",
    u"Die Einstellungen konnten nicht gespeichert werden in:\n%1\n%2\n\n"
    u"Änderungen bleiben erhalten, solange Parlix läuft; bei der nächsten Änderung wird erneut gespeichert.",
    u"Das Protokoll konnte nicht gespeichert werden in:\n%1\n%2",
    u"Parlix kann nicht starten: Es gibt keinen Home-Ordner für die Einstellungen. HOME ist nicht gesetzt, und "
    u"das Benutzerkonto hat keinen Home-Ordner. Setzen Sie HOME oder XDG_CONFIG_HOME und XDG_DATA_HOME auf "
    u"einen eigenen Ordner.",
    u"Verbindung getrennt: Der Server hat %1 s lang keine Daten angenommen.",
    u"Nicht gesendet: Die Zeile ist %1 Bytes lang, der Server nimmt höchstens %2 an.",
    u"Der Sperrstatus des Zertifikats konnte nicht geprüft werden: %1",
    u"Zertifikat gesperrt: %1",
    u"… (der Rest dieser Zeile wurde weggelassen)",
    u"… (der Rest der Nachricht des Tages wurde weggelassen)",
    u"… %1 weitere Kanäle wurden weggelassen",
    u"(nicht beantwortet: zu viele Anfragen)",
    u"Skript angehalten: Ein Befehl oder Ereignis darf über Skripte höchstens %1 Zeilen ausführen.",
    u"Skript nicht ausgeführt: Seine PowerShell-Befehlszeile wäre %1 Zeichen lang, möglich sind höchstens %2.",
    u"Automatisch",
    u"Ausführen als",
    u"Der Auslöser „%1“ wird nie ausgelöst, er ist kein gültiges Muster: %2 (bei Zeichen %3)",
    u"KI-Chatbot nicht gestartet: „%1“ ist keine http- oder https-Adresse.",
    u"KI-Chatbot: Die Anfrage an %1 ist fehlgeschlagen: Es kam keine Verbindung zustande, oder die sichere Verbindung wurde abgelehnt.",
    u"KI-Chatbot: %1 hat die Anfrage abgelehnt: %2",
    u"KI-Chatbot: In der letzten Stunde wurden %1 Anfragen gesendet, mehr sind nicht erlaubt. Weitere private Nachrichten bleiben unbeantwortet, bis in der letzten Stunde weniger gesendet wurden.",
    u"Dienst",
    u"Eigener Server",
    u"Schlüssel",
    u"Modell",
    u"Nur antworten an (Nicks, leer: alle)",
    u"Anfragen pro Stunde",
    u"Starten",
    u"Wartet",
    u"Wird empfangen",
    u"Fertig",
    u"Fehlgeschlagen",
    u"%1 Bytes",
    u"%1 KB",
    u"%1 MB",
    u"%1 GB",
    u"Von %1",
    u"Nicht empfangen: Hier gibt es bereits eine Datei:\n%1\nEmpfangene Dateien ersetzen nie eine vorhandene Datei. Wählen Sie einen anderen Namen.",
    u"Noch keine Dateien angeboten. Wenn Ihnen jemand eine Datei sendet, erscheint sie hier.",
    u"Senden",
    u"Zeilen auf einmal",
    u"Danach eine Zeile alle (ms)",
    u"%1 Zeilen warten auf das Senden",
    u"Neue Verbindung in %1 s",
    u"Stopp",
};

// A placeholder is tied to its argument by number, not by position, so each number must mean the
// same as in the English entry: in the trigger message %1 is the pattern, %2 the reason and %3 the
// character position. The comma in "ό,τι" is inside a literal and separates nothing. The point of
// the abbreviation "δευτ." also ends its sentence, so no second one follows.
constexpr Table kGreek = {
    u"Δεν ήταν δυνατή η πλήρης ανάγνωση του αρχείου ρυθμίσεων:\n%1\n\n"
    u"Το Parlix συνεχίζει με ό,τι μπόρεσε να διαβάσει και θα αντικαταστήσει αυτό το αρχείο. Το αρχικό αρχείο "
    u"φυλάχτηκε ως:\n%2",
    u"Δεν ήταν δυνατή η αποθήκευση των ρυθμίσεων στο:\n%1\n%2\n\n"
    u"Οι αλλαγές διατηρούνται όσο εκτελείται το Parlix και η αποθήκευση θα επιχειρηθεί ξανά με την επόμενη αλλαγή.",
    u"Δεν ήταν δυνατή η αποθήκευση του αρχείου καταγραφής στο:\n%1\n%2",
    u"Το Parlix δεν μπορεί να ξεκινήσει: δεν υπάρχει προσωπικός φάκελος για τις ρυθμίσεις του. Η HOME δεν έχει "
    u"οριστεί και ο λογαριασμός χρήστη δεν έχει προσωπικό φάκελο. Ορίστε τη HOME, ή τις XDG_CONFIG_HOME και "
    u"XDG_DATA_HOME, σε έναν δικό σας φάκελο.",
    u"Η σύνδεση έκλεισε: ο διακομιστής δεν δέχτηκε δεδομένα για %1 δευτ.",
    u"Δεν στάλθηκε: η γραμμή έχει μήκος %1 byte, ο διακομιστής δέχεται έως %2.",
    u"Δεν ήταν δυνατός ο έλεγχος ανάκλησης του πιστοποιητικού: %1",
    u"Το πιστοποιητικό έχει ανακληθεί: %1",
    u"… (το υπόλοιπο αυτής της γραμμής παραλείφθηκε)",
    u"… (το υπόλοιπο του μηνύματος της ημέρας παραλείφθηκε)",
    u"… παραλείφθηκαν άλλα %1 κανάλια",
    u"(δεν απαντήθηκε: πάρα πολλά αιτήματα)",
    u"Το σενάριο σταμάτησε: μία εντολή ή ένα συμβάν μπορεί να εκτελέσει μέσω σεναρίων το πολύ %1 γραμμές.",
    u"Το σενάριο δεν εκτελέστηκε: η γραμμή εντολών PowerShell του θα είχε %1 χαρακτήρες, ενώ επιτρέπονται το πολύ %2.",
    u"Αυτόματο",
    u"Εκτέλεση ως",
    u"Το έναυσμα «%1» δεν θα ενεργοποιηθεί ποτέ, δεν είναι έγκυρο μοτίβο: %2 (στον χαρακτήρα %3)",
    u"Το chatbot τεχνητής νοημοσύνης δεν ξεκίνησε: η «%1» δεν είναι διεύθυνση http ή https.",
    u"Chatbot τεχνητής νοημοσύνης: το αίτημα προς %1 απέτυχε: δεν ήταν δυνατή η σύνδεση ή η ασφαλής σύνδεση απορρίφθηκε.",
    u"Chatbot τεχνητής νοημοσύνης: ο %1 απέρριψε το αίτημα: %2",
    u"Chatbot τεχνητής νοημοσύνης: στάλθηκαν %1 αιτήματα την τελευταία ώρα, όσα επιτρέπονται το πολύ. Τα επόμενα ιδιωτικά μηνύματα δεν θα λάβουν απάντηση μέχρι να έχουν σταλεί λιγότερα την τελευταία ώρα.",
    u"Υπηρεσία",
    u"Δικός σας διακομιστής",
    u"Κλειδί",
    u"Μοντέλο",
    u"Απάντηση μόνο σε (ψευδώνυμα, κενό: όλοι)",
    u"Αιτήματα ανά ώρα",
    u"Έναρξη",
    u"Σε αναμονή",
    u"Λήψη",
    u"Ολοκληρώθηκε",
    u"Απέτυχε",
    u"%1 byte",
    u"%1 KB",
    u"%1 MB",
    u"%1 GB",
    u"Από %1",
    u"Δεν έγινε λήψη: υπάρχει ήδη αρχείο στη θέση:\n%1\nΤα ληφθέντα αρχεία δεν αντικαθιστούν ποτέ ένα αρχείο. Επιλέξτε άλλο όνομα.",
    u"Δεν έχουν προσφερθεί ακόμη αρχεία. Όταν κάποιος σας στείλει ένα αρχείο, θα εμφανιστεί εδώ.",
    u"Αποστολή",
    u"Γραμμές που στέλνονται μαζί",
    u"Έπειτα μία γραμμή κάθε (ms)",
    u"%1 γραμμές περιμένουν να σταλούν",
    u"Επανασύνδεση σε %1 δευτ.",
    u"Διακοπή",
};

// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and PowerShell stay untranslated in the text: the first
// three are environment variables that the user has to set under exactly these names. The messages
// address the user formally ("Defina", "Elija", "le envíe"), a tone that new entries should keep.
// The line breaks around %1 and %2 are part of the pattern, so a caller passes the bare path.
constexpr Table kSpanish = {
    u"No se pudo leer por completo el archivo de configuración:\n%1\n\n"
    u"Parlix continúa con lo que pudo leer y sobrescribirá ese archivo. El archivo original se ha conservado "
    u"como:\n%2",
    u"No se pudo guardar la configuración en:\n%1\n%2\n\n"
    u"Los cambios se mantienen mientras Parlix está abierto y se volverá a intentar guardar con el próximo cambio.",
    u"No se pudo guardar el registro en:\n%1\n%2",
    u"Parlix no puede iniciarse: no hay una carpeta personal donde guardar su configuración. HOME no está "
    u"definida y la cuenta de usuario no tiene carpeta personal. Defina HOME, o XDG_CONFIG_HOME y XDG_DATA_HOME, "
    u"con una carpeta propia.",
    u"Conexión cerrada: el servidor no aceptó datos durante %1 s.",
    u"No enviado: la línea ocupa %1 bytes y el servidor admite como máximo %2.",
    u"No se pudo comprobar la revocación del certificado: %1",
    u"Certificado revocado: %1",
    u"… (se omitió el resto de esta línea)",
    u"… (se omitió el resto del mensaje del día)",
    u"… se omitieron %1 canales más",
    u"(sin respuesta: demasiadas solicitudes)",
    u"Script detenido: un comando o evento puede ejecutar como máximo %1 líneas a través de scripts.",
    u"Script no ejecutado: su línea de comandos de PowerShell tendría %1 caracteres; se admiten como máximo %2.",
    u"Automático",
    u"Se ejecuta como",
    u"El disparador «%1» nunca se activará, no es un patrón válido: %2 (en el carácter %3)",
    u"Chatbot de IA no iniciado: «%1» no es una dirección http o https.",
    u"Chatbot de IA: la solicitud a %1 falló: no se pudo establecer la conexión o se rechazó la conexión segura.",
    u"Chatbot de IA: %1 rechazó la solicitud: %2",
    u"Chatbot de IA: se enviaron %1 solicitudes en la última hora, el máximo permitido. Los siguientes mensajes privados no recibirán respuesta hasta que se hayan enviado menos en la última hora.",
    u"Servicio",
    u"Servidor propio",
    u"Clave",
    u"Modelo",
    u"Responder solo a (apodos, vacío: todos)",
    u"Solicitudes por hora",
    u"Iniciar",
    u"En espera",
    u"Recibiendo",
    u"Completado",
    u"Fallido",
    u"%1 bytes",
    u"%1 KB",
    u"%1 MB",
    u"%1 GB",
    u"De %1",
    u"No recibido: ya existe un archivo en:\n%1\nLos archivos recibidos nunca reemplazan un archivo. Elija otro nombre.",
    u"Aún no se ha ofrecido ningún archivo. Cuando alguien le envíe un archivo, aparecerá aquí.",
    u"Envío",
    u"Líneas enviadas de una vez",
    u"Después, una línea cada (ms)",
    u"%1 líneas esperando para enviarse",
    u"Reconectando en %1 s",
    u"Detener",
};

// The unit belongs to the pattern and differs by language, so callers pass the number alone: "12"
// becomes "12 Ko" here and "12 KB" in English. A caller that added its own unit would show two.
// The blanks before colons and inside the guillemets are part of the French text and are copied
// like other characters, so they should survive an edit.
constexpr Table kFrench = {
    u"Le fichier de paramètres n'a pas pu être lu entièrement :\n%1\n\n"
    u"Parlix continue avec ce qu'il a pu lire et écrasera ce fichier. Le fichier d'origine a été conservé "
    u"sous :\n%2",
    u"Les paramètres n'ont pas pu être enregistrés dans :\n%1\n%2\n\n"
    u"Les modifications sont conservées tant que Parlix est ouvert, et l'enregistrement sera retenté à la "
    u"prochaine modification.",
    u"Le journal n'a pas pu être enregistré dans :\n%1\n%2",
    u"Parlix ne peut pas démarrer : aucun dossier personnel où conserver ses paramètres. HOME n'est pas défini et "
    u"le compte utilisateur n'a pas de dossier personnel. Définissez HOME, ou XDG_CONFIG_HOME et XDG_DATA_HOME, "
    u"sur un dossier à vous.",
    u"Connexion fermée : le serveur n'a accepté aucune donnée pendant %1 s.",
    u"Non envoyé : la ligne fait %1 octets, le serveur en accepte au plus %2.",
    u"La révocation du certificat n'a pas pu être vérifiée : %1",
    u"Certificat révoqué : %1",
    u"… (le reste de cette ligne a été omis)",
    u"… (le reste du message du jour a été omis)",
    u"… %1 autres canaux ont été omis",
    u"(sans réponse : trop de demandes)",
    u"Script arrêté : une commande ou un événement peut exécuter au plus %1 lignes par des scripts.",
    u"Script non exécuté : sa ligne de commande PowerShell ferait %1 caractères, au plus %2 sont possibles.",
    u"Automatique",
    u"Exécuté comme",
    u"Le déclencheur « %1 » ne se déclenchera jamais, ce n'est pas un motif valide : %2 (au caractère %3)",
    u"Chatbot IA non démarré : « %1 » n’est pas une adresse http ou https.",
    u"Chatbot IA : la requête vers %1 a échoué : aucune connexion n’a pu être établie, ou la connexion sécurisée a été refusée.",
    u"Chatbot IA : %1 a refusé la requête : %2",
    u"Chatbot IA : %1 requêtes ont été envoyées au cours de la dernière heure, le maximum autorisé. Les messages privés suivants resteront sans réponse jusqu’à ce que moins de requêtes aient été envoyées au cours de la dernière heure.",
    u"Fournisseur",
    u"Votre serveur",
    u"Clé",
    u"Modèle",
    u"Répondre uniquement à (pseudos, vide : tout le monde)",
    u"Requêtes par heure",
    u"Démarrer",
    u"En attente",
    u"Réception",
    u"Terminé",
    u"Échec",
    u"%1 octets",
    u"%1 Ko",
    u"%1 Mo",
    u"%1 Go",
    u"De %1",
    u"Non reçu : un fichier existe déjà à cet emplacement :\n%1\nLes fichiers reçus ne remplacent jamais un fichier. Choisissez un autre nom.",
    u"Aucun fichier proposé pour l’instant. Quand quelqu’un vous envoie un fichier, il apparaît ici.",
    u"Envoi",
    u"Lignes envoyées d’un coup",
    u"Puis une ligne toutes les (ms)",
    u"%1 lignes en attente d’envoi",
    u"Reconnexion dans %1 s",
    u"Arrêter",
};

// Nothing in FormatUiMessage picks a plural form, and Russian nouns change with the number before
// them. The notices for omitted channels and for waiting lines therefore read well with the count
// after a colon: "опущено ещё каналов: %1" fits 1, 3 and 12 alike. A new message with a count can
// use the same shape.
constexpr Table kRussian = {
    u"Не удалось полностью прочитать файл настроек:\n%1\n\n"
    u"Parlix продолжит работу с тем, что удалось прочитать, и перезапишет этот файл. Исходный файл сохранён "
    u"как:\n%2",
    u"Не удалось сохранить настройки в:\n%1\n%2\n\n"
    u"Изменения сохраняются, пока Parlix работает; сохранение будет повторено при следующем изменении.",
    u"Не удалось сохранить журнал в:\n%1\n%2",
    u"Parlix не может запуститься: нет домашней папки для хранения настроек. Переменная HOME не задана, и у "
    u"учётной записи нет домашней папки. Задайте HOME или XDG_CONFIG_HOME и XDG_DATA_HOME, указав свою папку.",
    u"Соединение закрыто: сервер не принимал данные в течение %1 с.",
    u"Не отправлено: длина строки %1 байт, сервер принимает не более %2.",
    u"Не удалось проверить отзыв сертификата: %1",
    u"Сертификат отозван: %1",
    u"… (остаток этой строки опущен)",
    u"… (остаток сообщения дня опущен)",
    u"… опущено ещё каналов: %1",
    u"(без ответа: слишком много запросов)",
    u"Скрипт остановлен: одна команда или событие может выполнить через скрипты не более %1 строк.",
    u"Скрипт не запущен: его командная строка PowerShell содержала бы %1 символов, допускается не более %2.",
    u"Автоматически",
    u"Выполнять как",
    u"Триггер «%1» никогда не сработает, это недопустимый шаблон: %2 (символ %3)",
    u"ИИ-чат-бот не запущен: «%1» не является адресом http или https.",
    u"ИИ-чат-бот: запрос к %1 не удался: не удалось установить соединение, или защищённое соединение было отклонено.",
    u"ИИ-чат-бот: %1 отклонил запрос: %2",
    u"ИИ-чат-бот: за последний час отправлено %1 запросов — это максимум. Следующие личные сообщения останутся без ответа, пока за последний час не будет отправлено меньше запросов.",
    u"Сервис",
    u"Свой сервер",
    u"Ключ",
    u"Модель",
    u"Отвечать только (ники, пусто: всем)",
    u"Запросов в час",
    u"Запустить",
    u"Ожидание",
    u"Приём",
    u"Завершено",
    u"Ошибка",
    u"%1 байт",
    u"%1 КБ",
    u"%1 МБ",
    u"%1 ГБ",
    u"От %1",
    u"Не принято: файл уже существует:\n%1\nПринимаемые файлы никогда не заменяют существующие. Выберите другое имя.",
    u"Файлы пока не предлагались. Когда кто-нибудь отправит вам файл, он появится здесь.",
    u"Отправка",
    u"Строк за один раз",
    u"Затем по строке каждые (мс)",
    u"Строк ожидает отправки: %1",
    u"Переподключение через %1 с",
    u"Стоп",
};

// Hindi puts its counterpart of "from" after the name, so that entry starts with the placeholder:
// with "Ann" the pattern "%1 से" gives "Ann से". Vowel signs are separate UTF-16 units that follow
// their consonant; the formatter copies units in order, so they stay attached. Digits in
// placeholders must be ASCII here too, not Devanagari.
constexpr Table kHindi = {
    u"सेटिंग फ़ाइल पूरी तरह पढ़ी नहीं जा सकी:\n%1\n\n"
    u"Parlix जो पढ़ा जा सका उसके साथ चलता रहेगा और उस फ़ाइल पर सहेजेगा। मूल फ़ाइल इस नाम से रखी गई है:\n%2",
    u"सेटिंग यहाँ सहेजी नहीं जा सकीं:\n%1\n%2\n\n"
    u"Parlix चलने तक बदलाव बने रहते हैं, और अगले बदलाव पर फिर से सहेजने की कोशिश होगी।",
    u"लॉग यहाँ सहेजा नहीं जा सका:\n%1\n%2",
    u"Parlix शुरू नहीं हो सकता: सेटिंग रखने के लिए कोई होम फ़ोल्डर नहीं है। HOME सेट नहीं है और उपयोगकर्ता "
    u"खाते का कोई होम फ़ोल्डर नहीं है। HOME, या XDG_CONFIG_HOME और XDG_DATA_HOME, को अपने किसी फ़ोल्डर पर सेट करें।",
    u"कनेक्शन बंद हुआ: सर्वर ने %1 सेकंड तक कोई डेटा नहीं लिया।",
    u"नहीं भेजा गया: पंक्ति %1 बाइट लंबी है, सर्वर अधिकतम %2 लेता है।",
    u"प्रमाणपत्र निरस्तीकरण की जाँच नहीं हो सकी: %1",
    u"प्रमाणपत्र निरस्त है: %1",
    u"… (इस पंक्ति का बाकी हिस्सा छोड़ दिया गया)",
    u"… (दिन के संदेश का बाकी हिस्सा छोड़ दिया गया)",
    u"… %1 और चैनल छोड़ दिए गए",
    u"(उत्तर नहीं दिया गया: बहुत अधिक अनुरोध)",
    u"स्क्रिप्ट रोकी गई: एक कमांड या घटना स्क्रिप्ट के माध्यम से अधिकतम %1 पंक्तियाँ चला सकती है।",
    u"स्क्रिप्ट नहीं चलाई गई: इसकी PowerShell कमांड लाइन %1 वर्णों की होती, अधिकतम %2 की अनुमति है।",
    u"स्वचालित",
    u"इस रूप में चलाएँ",
    u"ट्रिगर “%1” कभी नहीं चलेगा, यह मान्य पैटर्न नहीं है: %2 (अक्षर %3 पर)",
    u"AI चैटबॉट शुरू नहीं हुआ: “%1” कोई http या https पता नहीं है।",
    u"AI चैटबॉट: %1 को भेजा गया अनुरोध विफल रहा: कनेक्शन नहीं बन सका, या सुरक्षित कनेक्शन अस्वीकार कर दिया गया।",
    u"AI चैटबॉट: %1 ने अनुरोध अस्वीकार कर दिया: %2",
    u"AI चैटबॉट: पिछले एक घंटे में %1 अनुरोध भेजे गए, जो अनुमत अधिकतम है। जब तक पिछले एक घंटे में भेजे गए अनुरोध कम नहीं हो जाते, आगे के निजी संदेशों का उत्तर नहीं दिया जाएगा।",
    u"सेवा",
    u"अपना सर्वर",
    u"कुंजी",
    u"मॉडल",
    u"केवल इन्हें उत्तर दें (निक, खाली: सभी)",
    u"प्रति घंटे अनुरोध",
    u"शुरू करें",
    u"प्रतीक्षा में",
    u"प्राप्त हो रही है",
    u"पूर्ण",
    u"विफल",
    u"%1 बाइट",
    u"%1 KB",
    u"%1 MB",
    u"%1 GB",
    u"%1 से",
    u"प्राप्त नहीं की गई: इस स्थान पर पहले से एक फ़ाइल मौजूद है:\n%1\nप्राप्त फ़ाइलें किसी फ़ाइल की जगह कभी नहीं लेतीं। कोई दूसरा नाम चुनें।",
    u"अभी तक कोई फ़ाइल नहीं भेजी गई। जब कोई आपको फ़ाइल भेजेगा, तो वह यहाँ दिखाई देगी।",
    u"भेजना",
    u"एक साथ भेजी जाने वाली पंक्तियाँ",
    u"फिर हर (मि.से.) एक पंक्ति",
    u"%1 पंक्तियाँ भेजे जाने की प्रतीक्षा में",
    u"%1 सेकंड में फिर से कनेक्ट हो रहा है",
    u"रोकें",
};

// Ties a language number to its message table. The numbers have gaps, so they cannot serve as an
// index and the table has to be searched for.
struct NumberedTable {
    int number;
    // Points to a table with static lifetime and owns nothing. It must not be null, because
    // UiMessageTable follows it without a check.
    const Table* table;
};

// A new language needs its own table, a row here and a higher array size. More rows than the size
// fail to compile, but fewer do not: the row left over would hold number 0 and a null table, and a
// lookup of 0 would then follow that null pointer. The order of the rows does not affect the
// result as long as no number appears twice; with a duplicate the first row wins.
constexpr std::array<NumberedTable, 9> kTables = {{
    {1, &kArabic},
    {4, &kChinese},
    {7, &kGerman},
    {8, &kGreek},
    {kEnglishLanguage, &kEnglish},
    {10, &kSpanish},
    {12, &kFrench},
    {25, &kRussian},
    {57, &kHindi},
}};

}  // namespace

// The span refers to a static table, so it stays valid for the whole run and copies no text. Its
// length is part of its type, which makes a table of another size a compile error. A number
// without a row is not an error: 7 gives the German table, 3 the English one.
std::span<const std::u16string_view, kUiMessageCount> UiMessageTable(int number)
{
    // The projection makes the search compare only the number of each row, from first to last.
    const auto found = std::ranges::find(kTables, number, &NumberedTable::number);
    // Both branches name an existing table, so the conditional yields a reference and makes no
    // copy. If either became a temporary array, the returned span would point to memory that is
    // gone once the function returns.
    return found == kTables.end() ? kEnglish : *found->table;
}

// Looks up the pattern in the current language at each call, then copies it while replacing %1 to
// %9 with the arguments. With the English table, the "not sent" message and the arguments "600"
// and "512" give "Not sent: the line is 600 bytes long, the server takes at most 512." Surplus
// arguments are ignored, and a placeholder without an argument stays visible as written. The
// arguments are views, so their text must live until the call returns; the result holds its own
// copy.
std::u16string FormatUiMessage(UiMessage message, std::initializer_list<std::u16string_view> arguments)
{
    // The enumerator's value is the index, which is why the tables must follow the order of
    // UiMessage. The span's operator does not promise a bounds check, so the value has to be below
    // kUiMessageCount. The view points into the static table and needs no copy.
    const std::u16string_view pattern = UiMessageTable(CurrentLanguage())[static_cast<std::size_t>(message)];
    std::u16string text;
    // Reserves room for the pattern only; the string grows further when the arguments are longer
    // than their placeholders.
    text.reserve(pattern.size());
    // One pass, so an argument that holds "%2" itself (a path can) is not filled in again.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // On the last character there is nothing to look at next, and reading on would leave the
        // view. The zero used instead is no digit, so a percent sign at the very end is copied as
        // text.
        const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        // Placeholders count from 1 and arguments from 0, so '2' gives index 1. For a character
        // below '1' the difference is negative and turns into a huge unsigned number; the digit
        // test below rejects such a character before the index is used.
        const std::size_t index = static_cast<std::size_t>(next - u'1');
        // All the conditions must hold before anything is replaced. With two arguments "%3" has
        // index 2, which is not below 2, so the percent sign and then the 3 are copied as they
        // stand. Only one digit is read: "%10" means the first argument followed by a 0. There is
        // no escape for a percent sign, so text that should show "%1" literally cannot be written
        // when a first argument is given.
        if (pattern[i] == u'%' && next >= u'1' && next <= u'9' && index < arguments.size()) {
            // An initializer_list has no index operator, so the argument is reached through its
            // begin pointer; the range was checked just above.
            text += *(arguments.begin() + index);
            // Steps over the digit, and the loop's own increment then moves past it. Without this
            // step "%1 KB" with "12" would come out as "121 KB".
            ++i;
        } else {
            // Copies one UTF-16 unit at a time. A character made of two units still arrives whole,
            // because neither half can equal the percent sign and both are appended in turn.
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace parlix::settings
