/*
 * Keeps its game object alive when scenes change and does nothing else.
 */
#include "services/NotificationController.h"

#include "platform/scene/GameObject.h"

void NotificationController::Awake() { Engine::DontDestroyOnLoad(&gameObject()); }
