// The other programs of this desktop that take tel: links (a softphone, a phone app's
// bridge), to which a number goes when no modem answers: as the desktop's own rules
// (mimeapps.list and the desktop files, read by GIO) name them, never this program itself.
#pragma once

#include <QList>
#include <QString>

#include <optional>

/// One program registered for tel: links: its desktop file's id ("linphone.desktop"), its
/// name as menus show it, and the program its entry starts.
struct TelHandler {
    QString id;
    QString name;
    QString executable;
};

/// The desktop file id this program is installed under.
inline const QString kOwnDesktopId = QStringLiteral(KRO_APP_ID ".desktop");

/// Whether a handler is this program: its desktop file id is kOwnDesktopId, or the program it
/// starts is called kro-phon or KRO_PHON (an entry of another name that points at us), each
/// without regard to case.
bool IsOwnTelHandler(const TelHandler& handler);

/// The one of registered to hand a number to: the one whose id is defaultId when that is not
/// this program, else the first registered one that is not. Empty when every one is this
/// program, or none is registered.
std::optional<TelHandler> PickTelHandler(const QList<TelHandler>& registered, const QString& defaultId);

/// The desktop's programs for tel: links and its default one, as GIO reads them now
/// (XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME), picked by PickTelHandler.
std::optional<TelHandler> OtherTelHandler();

/// Starts the handler with desktop file id on link (TelLinkOfNumber), as its desktop file
/// says, the link one argument of its own (no shell reads it), and does not wait for it.
/// Returns false, with the reason in *error, when no such handler is registered (any more),
/// it is this program, or it could not be started.
bool HandToTelHandler(const QString& id, const QString& link, QString* error);
