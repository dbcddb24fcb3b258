#include "widgets/keyhookregistry.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace brelo::widgets {

KeyHookRegistry &KeyHookRegistry::instance()
{
    static KeyHookRegistry *registry = new KeyHookRegistry;
    return *registry;
}

int KeyHookRegistry::add(Handler handler)
{
    if (!installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        installed_ = true;
    }
    const int id = nextId_++;
    handlers_.append({id, std::move(handler)});
    return id;
}

void KeyHookRegistry::remove(int id)
{
    handlers_.removeIf([id](const auto &h) { return h.first == id; });
}

bool KeyHookRegistry::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // The same key event then travels through the focus widget and its parents: take it at the window.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType()) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (!key->isAutoRepeat()) {
            // A handler may remove itself (its toolbar closes on Close).
            const auto snapshot = handlers_;
            for (const auto &[id, handler] : snapshot) {
                const bool stillThere =
                    std::any_of(handlers_.cbegin(), handlers_.cend(), [id = id](const auto &h) { return h.first == id; });
                if (stillThere)
                    handler(*key);
            }
        }
    }
    return false;
}

} // namespace brelo::widgets
