// The mail side's half in the compose page: it runs in the program's own world of the tab's top
// document and reaches editors in same-origin frames (nested too) through their elements.
// It reads the caret for the tracking step, keeps the last caret that lay in an editable
// area, and prepares and checks the browser's own paste or drop into the editor.
globalThis.stelvaroMail = globalThis.stelvaroMail || (() => {
    'use strict';
    const isFrame = (e) => !!e && (e.tagName === 'IFRAME' || e.tagName === 'FRAME');
    const elementOf = (n) => !n ? null : n.nodeType === Node.ELEMENT_NODE ? n : n.parentElement;
    const editable = (n) => {
        const e = elementOf(n);
        return !!e && (e.isContentEditable || e.ownerDocument.designMode === 'on');
    };
    const text = (v) => v === undefined || v === null ? '' : String(v);

    // The document holding the focus: into focused frames as long as they are same-origin.
    const focused = () => {
        let doc = document;
        let frame = null;
        for (;;) {
            const a = doc.activeElement;
            if (!isFrame(a))
                break;
            let inner = null;
            try {
                inner = a.contentDocument;
            } catch (e) {
            }
            if (!inner)
                break;
            frame = a;
            doc = inner;
        }
        return {doc, frame};
    };

    // The last caret or selection inside an editable area of any document of the page; a
    // page that moves or drops the selection when it loses the focus does not lose it.
    let kept = null;
    const watched = new WeakSet();
    const keep = (doc) => {
        const s = doc.getSelection();
        if (s && s.rangeCount > 0 && editable(s.getRangeAt(0).startContainer))
            kept = {doc, range: s.getRangeAt(0).cloneRange()};
    };
    const watch = (doc) => {
        if (watched.has(doc))
            return;
        watched.add(doc);
        doc.addEventListener('selectionchange', () => keep(doc), true);
    };

    // Frame elements named by the program (their DevTools frame ids).
    const frameIds = new WeakMap();

    // What the tracking step reads: the top document's state and title, the focused
    // document's state and the caret's ancestors there.
    const read = () => {
        const out = {ready: String(document.readyState), visibility: String(document.visibilityState),
                     title: '', chain: [], framed: false, frame: ''};
        if (out.ready !== 'complete')
            return out;
        const {doc, frame} = focused();
        out.framed = !!frame;
        out.frame = frame ? text(frameIds.get(frame)) : '';
        if (String(doc.readyState) !== 'complete') {
            out.ready = String(doc.readyState);
            return out;
        }
        watch(doc);
        keep(doc);
        out.title = String(document.title);
        const s = doc.getSelection();
        let e = doc.body || doc.documentElement;
        if (s && s.rangeCount > 0)
            e = elementOf(s.getRangeAt(0).commonAncestorContainer);
        for (let i = 0; e && i < 10000; ++i, e = e.parentElement) {
            const tag = text(e.tagName);
            out.chain.push([tag, text(e.contentEditable), text(e.id)]);
            if (tag.toUpperCase().includes('HTML'))
                break;
        }
        return out;
    };

    // Where the next insertion goes: the focused document's selection when it lies in an
    // editable area, otherwise the kept one while its document is still shown.
    const target = () => {
        const doc = focused().doc;
        const s = doc.getSelection();
        if (s && s.rangeCount > 0 && editable(s.getRangeAt(0).startContainer))
            return {doc, range: s.getRangeAt(0).cloneRange()};
        if (kept && kept.doc.defaultView && kept.range.startContainer.isConnected)
            return {doc: kept.doc, range: kept.range.cloneRange()};
        return {doc, range: s && s.rangeCount > 0 ? s.getRangeAt(0).cloneRange() : null};
    };

    // Gives the target's frames, its window and its editing host the focus, as a click into
    // the editor would, and puts the selection back.
    const restore = ({doc, range}) => {
        const frames = [];
        for (let w = doc.defaultView; w && w.frameElement; w = w.parent)
            frames.unshift(w.frameElement);
        for (const f of frames)
            f.focus({preventScroll: true});
        if (doc.defaultView)
            doc.defaultView.focus();
        if (!range)
            return;
        const start = elementOf(range.startContainer);
        const host = start && start.isContentEditable ? start.closest('[contenteditable]') : null;
        if (host)
            host.focus({preventScroll: true});
        const s = doc.getSelection();
        s.removeAllRanges();
        s.addRange(range);
    };

    // The caret's place in the top document's viewport, scrolled into view first.
    const caretPoint = ({doc, range}) => {
        const r = range ? range.cloneRange() : doc.createRange();
        if (!range)
            r.selectNodeContents(doc.body || doc.documentElement);
        r.collapse(false);
        const holder = elementOf(r.startContainer) || doc.body;
        if (holder)
            holder.scrollIntoView({block: 'nearest', inline: 'nearest'});
        let box = r.getBoundingClientRect();
        if (!box.height && holder)
            box = holder.getBoundingClientRect();
        let x = box.left + 1;
        let y = box.top + Math.max(1, box.height / 2);
        for (let w = doc.defaultView; w && w.frameElement; w = w.parent) {
            const f = w.frameElement;
            f.scrollIntoView({block: 'nearest', inline: 'nearest'});
            const fb = f.getBoundingClientRect();
            const style = f.ownerDocument.defaultView.getComputedStyle(f);
            x += fb.left + f.clientLeft + parseFloat(style.paddingLeft || '0');
            y += fb.top + f.clientTop + parseFloat(style.paddingTop || '0');
        }
        return [x, y];
    };

    // One insertion under way: what the page did with the paste or drop.
    let run = null;
    const disarm = () => {
        if (!run)
            return;
        for (const [t, f, capture] of run.listeners)
            run.win.removeEventListener(t, f, capture);
        run.listeners = [];
    };
    const finish = () => {
        disarm();
        if (run)
            run.observer.disconnect();
        run = null;
    };

    const arm = (doc, kind, expected) => {
        finish();
        const win = doc.defaultView;
        const state = {win, kind, seen: false, refused: false, changed: false, wake: null,
                       listeners: []};
        state.observer = new MutationObserver(() => {
            state.changed = true;
            if (state.wake)
                state.wake();
        });
        state.observer.observe(doc, {subtree: true, childList: true, characterData: true});
        const on = (type, f, capture) => {
            win.addEventListener(type, f, capture);
            state.listeners.push([type, f, capture]);
        };
        if (kind === 'paste') {
            // Only our own HTML may go in: a clipboard that holds something else (another
            // program took it meanwhile, or the browser keeps a clipboard of its own) is
            // stopped before the page sees it.
            on('paste', (e) => {
                state.seen = true;
                const html = e.clipboardData ? e.clipboardData.getData('text/html') : '';
                if (!html.includes(expected)) {
                    state.refused = true;
                    e.preventDefault();
                    e.stopImmediatePropagation();
                }
            }, true);
        } else {
            on('drop', () => {
                state.seen = true;
            }, true);
            // A page that neither takes the file nor lets the editor take it would have the
            // browser open the file in place of the mail.
            on('dragover', (e) => {
                if (!e.defaultPrevented)
                    e.preventDefault();
            }, false);
            on('drop', (e) => {
                if (!e.defaultPrevented) {
                    state.refused = true;
                    e.preventDefault();
                }
            }, false);
        }
        run = state;
    };

    return {
        read,
        // The innermost focused same-origin frame element (for naming it), or null.
        focusedFrame: () => focused().frame,
        nameFocusedFrame: (id) => {
            const f = focused().frame;
            if (f)
                frameIds.set(f, id);
            return !!f;
        },
        // Puts the caret back where the editor last had it and gives the editor the focus.
        restore: () => {
            restore(target());
            return true;
        },
        // Restores the caret and arms the watch for a 'paste' of `expected` or a 'drop'; a
        // drop gets the point to drop at.
        // Nothing is prepared (false) when the caret is in no editable area the script
        // reaches, say in a frame of another origin: a paste there could not be checked.
        prepare: (kind, expected) => {
            const t = target();
            if (!t.range || !editable(t.range.startContainer))
                return false;
            restore(t);
            arm(t.doc, kind, expected);
            return kind === 'drop' ? caretPoint(t) : true;
        },
        // Selects what a letter replaces, as a user would before a paste: the whole content of
        // the editing host around the caret, or, with `id`, the content of that element in it. False when
        // the caret is in no editable area or the element is not there.
        selectLetterPlace: (id) => {
            const t = target();
            if (!t.range || !editable(t.range.startContainer))
                return false;
            restore(t);
            let host = null;
            for (let e = elementOf(t.range.startContainer); e && editable(e); e = e.parentElement) {
                host = e;
                if (e === t.doc.body)
                    break;
            }
            // Ids match without regard to letter case, as the program's own lookups do.
            const place = id ? t.doc.querySelector(`[id="${id}" i]`) : host;
            if (!place || !host.contains(place))
                return false;
            const r = t.doc.createRange();
            r.selectNodeContents(place);
            const s = t.doc.getSelection();
            s.removeAllRanges();
            s.addRange(r);
            return true;
        },
        // Whether the page took the paste or drop and its editor changed, waiting at most
        // `waitMs` for a page that finishes later (an upload).
        check: (waitMs) => new Promise((resolve) => {
            const state = run;
            if (!state) {
                resolve({taken: false, changed: false});
                return;
            }
            disarm();
            const taken = state.seen && !state.refused;
            const done = () => {
                const answer = {taken, changed: state.changed};
                if (run === state)
                    finish();
                resolve(answer);
            };
            if (!taken || state.changed) {
                done();
                return;
            }
            state.wake = done;
            setTimeout(done, waitMs);
        }),
    };
})();
