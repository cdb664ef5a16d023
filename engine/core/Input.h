#pragma once

namespace Engine {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
};

// The key state of the current world. Key events (from the window backend, or from a test) are queued and
// take effect in step 5 of the frame: from then until the next frame's step 5, `GetKeyDown` is true for a key
// that went down and `GetKeyUp` for one that went up; `GetKey` is true while a key is held. A press of a held
// key, or a release of a key that is not held, changes nothing. Without a world every query is false.
class Input {
  public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    static void QueueKeyEvent(KeyCode key, bool pressed);
};

}  // namespace Engine
