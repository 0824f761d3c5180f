/*
 * Asks Qt for the modifiers anew at each call, so two calls in a row can differ when a key changes
 * between them.
 */
#include "framework/ui/input/keyboard.h"

#include <QGuiApplication>

namespace fw {
namespace {

class QtKeyboardState final : public KeyboardState {
public:
    bool shift() const override { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }
    bool control() const override { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }
};

} // namespace

std::shared_ptr<KeyboardState> makeProductionKeyboardState()
{
    return std::make_shared<QtKeyboardState>();
}

} // namespace fw
