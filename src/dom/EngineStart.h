#pragma once

namespace dom {

// Qt WebEngine makes its shared OpenGL context (and with it the software renderer) when the
// application object is made, long before any window shows a page. Called before the
// application object exists, this leaves the context for StartEngine to make.
void DeferEngineStart();

// Makes the shared context that a deferred start left out; called before the first page.
// Does nothing when the start was not deferred or has happened.
void StartEngine();

} // namespace dom
