// Finding and starting another tel: handler through GIO.
#include "calls/TelHandler.h"

#include <gio/gio.h>

#include <QFileInfo>

namespace {

// Reads the programs GIO lists for tel: links into TelHandler values, picks one, and later starts
// one by its id. OtherTelHandler gathers the registered programs and the default, and
// PickTelHandler chooses among them without calling GIO. HandToTelHandler keeps nothing from that
// search but looks the id up again, so a handler gone in between is reported, not started. Strings
// are copied, null becoming empty, so a TelHandler outlives the GAppInfo it came from.
QString FromUtf8(const char* text)
{
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

TelHandler HandlerOf(GAppInfo* info)
{
    return {FromUtf8(g_app_info_get_id(info)), FromUtf8(g_app_info_get_name(info)),
            FromUtf8(g_app_info_get_executable(info))};
}

constexpr char kTelType[] = "x-scheme-handler/tel";

}  // namespace

bool IsOwnTelHandler(const TelHandler& handler)
{
    // Only the last part of the path counts: /usr/bin/Kro-Phon is this program,
    // /opt/kro-phon/dialer is not.
    const QString program = QFileInfo(handler.executable).fileName();
    return handler.id.compare(kOwnDesktopId, Qt::CaseInsensitive) == 0
           || program.compare(QStringLiteral("kro-phon"), Qt::CaseInsensitive) == 0
           || program.compare(QStringLiteral("KRO_PHON"), Qt::CaseInsensitive) == 0;
}

std::optional<TelHandler> PickTelHandler(const QList<TelHandler>& registered, const QString& defaultId)
{
    for (const TelHandler& handler : registered) {
        if (handler.id == defaultId && !IsOwnTelHandler(handler))
            return handler;
    }
    for (const TelHandler& handler : registered) {
        if (!IsOwnTelHandler(handler))
            return handler;
    }
    return std::nullopt;
}

std::optional<TelHandler> OtherTelHandler()
{
    QList<TelHandler> registered;
    GList* all = g_app_info_get_all_for_type(kTelType);
    for (GList* item = all; item != nullptr; item = item->next)
        registered.append(HandlerOf(G_APP_INFO(item->data)));
    // The caller owns the list and a reference on each entry; registered holds copies, so both can
    // go.
    g_list_free_full(all, g_object_unref);
    QString defaultId;
    if (GAppInfo* preferred = g_app_info_get_default_for_type(kTelType, FALSE)) {
        // The default may be one that is not among those registered for the type by their
        // desktop files (named in mimeapps.list only).
        const TelHandler handler = HandlerOf(preferred);
        defaultId = handler.id;
        bool listed = false;
        for (const TelHandler& h : registered)
            listed |= h.id == handler.id;
        // PickTelHandler sees only the list, so a default missing from it would be passed over.
        if (!listed)
            registered.prepend(handler);
        g_object_unref(preferred);
    }
    return PickTelHandler(registered, defaultId);
}

bool HandToTelHandler(const QString& id, const QString& link, QString* error)
{
    GAppInfo* chosen = nullptr;
    GList* all = g_app_info_get_all_for_type(kTelType);
    for (GList* item = all; item != nullptr && chosen == nullptr; item = item->next) {
        // The extra reference keeps the chosen entry alive when the whole list is released below.
        if (FromUtf8(g_app_info_get_id(G_APP_INFO(item->data))) == id)
            chosen = G_APP_INFO(g_object_ref(item->data));
    }
    g_list_free_full(all, g_object_unref);
    if (chosen == nullptr) {
        // OtherTelHandler can offer a default the list lacks, so its id must be found here too; on
        // a match chosen takes over the reference.
        if (GAppInfo* preferred = g_app_info_get_default_for_type(kTelType, FALSE)) {
            if (FromUtf8(g_app_info_get_id(preferred)) == id)
                chosen = preferred;
            else
                g_object_unref(preferred);
        }
    }
    if (chosen == nullptr || IsOwnTelHandler(HandlerOf(chosen))) {
        if (chosen != nullptr)
            g_object_unref(chosen);
        *error = QStringLiteral("The program %1 no longer takes tel: links.").arg(id);
        return false;
    }
    const QByteArray uri = link.toUtf8();
    // A list of one node on the stack, its links null; it only points at uri's bytes, so uri must
    // outlive the launch call.
    GList uris{};
    uris.data = const_cast<char*>(uri.constData());
    GError* failure = nullptr;
    const bool started = g_app_info_launch_uris(chosen, &uris, nullptr, &failure);
    if (!started) {
        *error = QStringLiteral("%1 could not be started: %2")
                     .arg(FromUtf8(g_app_info_get_name(chosen)), FromUtf8(failure != nullptr ? failure->message : nullptr));
        g_clear_error(&failure);
    }
    g_object_unref(chosen);
    return started;
}
