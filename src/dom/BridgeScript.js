// The page half of the document bridge. It runs in a script world of its own, so nothing the
// page's scripts do to their globals (document.getElementById, JSON, prototypes) reaches it;
// only the DOM itself is shared.
//
// A message is {n: next free handle id, rel: [released ids], ops: [{o: name, ...}, ...]}.
// Ops run in order; the value of the last one is the answer. The answer is
// {ok: true, v: value, n: next free id} or {ok: false, e: message, n: next free id}.
// Elements, rows, cells and ranges live here under ids the program chose (r) or that were
// handed out from n (collections); a document that replaced this one starts empty, so an old
// id is not found.
globalThis.stelvaroBridge = globalThis.stelvaroBridge || (() => {
    'use strict';
    const handles = new Map();
    let next = 0;

    const fail = (message) => {
        throw new Error(message);
    };
    const get = (id) => {
        const o = handles.get(id);
        if (o === undefined)
            fail('The element is not available any more: its page has gone');
        return o;
    };
    const keep = (id, o, missing) => {
        if (o === null || o === undefined)
            fail(missing);
        handles.set(id, o);
    };
    const keepAll = (list) => {
        const ids = [];
        for (let i = 0; i < list.length; ++i) {
            handles.set(next, list[i]);
            ids.push(next++);
        }
        return ids;
    };
    const plain = (v) => {
        if (v === null || v === undefined)
            return null;
        const t = typeof v;
        return t === 'string' || t === 'number' || t === 'boolean' ? v : String(v);
    };
    const lower = (s) => String(s).toLowerCase();
    const firstWith = (selector, attribute, wanted) => {
        const w = lower(wanted);
        for (const e of document.querySelectorAll(selector))
            if (lower(e.getAttribute(attribute)) === w)
                return e;
        return null;
    };
    // Ids match without regard to letter case; an element that only carries the text as its
    // name (a form field) is found too.
    const byId = (id) => document.getElementById(id) || firstWith('[id]', 'id', id) ||
                         document.getElementsByName(id)[0] || firstWith('[name]', 'name', id) ||
                         null;
    const collection = (a) => {
        const c = get(a.h)[a.c];
        if (!c)
            fail('The element has no ' + a.c + ' (it is a ' + get(a.h).tagName + ')');
        return c;
    };
    const field = (form, name) => {
        const f = document.forms.namedItem(form) || byId(form);
        if (!f)
            fail('No form "' + form + '"');
        let e = f.elements ? f.elements.namedItem(name) : null;
        if (e && !(e instanceof Element))
            e = e[0]; // several fields share the name
        return e || null;
    };
    // Parses markup the way innerHTML does, without running its scripts.
    const parse = (html) => {
        const t = document.createElement('template');
        t.innerHTML = html;
        return t;
    };
    const selectionRange = () => {
        const s = getSelection();
        if (s && s.rangeCount > 0)
            return s.getRangeAt(0).cloneRange();
        const r = document.createRange();
        r.setStart(document.body || document.documentElement, 0);
        return r;
    };
    const paste = (r, html) => {
        const content = parse(html).content;
        const last = content.lastChild;
        r.deleteContents();
        r.insertNode(content);
        if (last)
            r.setStartAfter(last);
        r.collapse(true);
        const s = getSelection();
        if (s) {
            s.removeAllRanges();
            s.addRange(r.cloneRange());
        }
    };

    const ops = Object.assign(Object.create(null), {
        byId: (a) => keep(a.r, byId(a.id), 'No element with the id or name "' + a.id + '"'),
        body: (a) => keep(a.r, document.body, 'The document has no body'),
        tags: (a) => keepAll(document.getElementsByTagName(a.name)),
        images: () => keepAll(document.images),
        doc: (a) => plain(document[a.p]),
        get: (a) => plain(get(a.h)[a.p]),
        set: (a) => {
            get(a.h)[a.p] = a.v;
        },
        sget: (a) => plain(get(a.h).style[a.p]),
        sset: (a) => {
            get(a.h).style[a.p] = a.v;
        },
        aget: (a) => plain(get(a.h).getAttribute(a.n)),
        aset: (a) => get(a.h).setAttribute(a.n, a.v),
        parent: (a) => keep(a.r, get(a.h).parentElement, 'The element has no parent element'),
        count: (a) => collection(a).length,
        item: (a) => keep(a.r, collection(a).item(a.i), 'There is no item ' + a.i + ' in the ' + a.c),
        insertRow: (a) => keep(a.r, get(a.h).insertRow(a.i), 'No row was inserted'),
        deleteRow: (a) => get(a.h).deleteRow(a.i),
        insertCell: (a) => keep(a.r, get(a.h).insertCell(a.i), 'No cell was inserted'),
        deleteCell: (a) => get(a.h).deleteCell(a.i),
        field: (a) => keep(a.r, field(a.form, a.name),
                           'No field "' + a.name + '" in the form "' + a.form + '"'),
        exec: (a) => document.execCommand(a.c, a.ui, a.v),
        range: (a) => keep(a.r, selectionRange(), 'The document has no selection'),
        rangeParent: (a) => {
            let n = get(a.h).commonAncestorContainer;
            if (n.nodeType !== Node.ELEMENT_NODE)
                n = n.parentElement;
            keep(a.r, n, 'The range lies in no element');
        },
        paste: (a) => paste(get(a.h), a.html),
        focus: () => window.focus(),
        scroll: (a) => window.scrollTo(a.x, a.y),
        // The page's scroll measures live on the scrolling element (the body only in quirks
        // mode); the visible area is the window's.
        measures: () => {
            const s = document.scrollingElement || document.documentElement;
            return {
                scrollWidth: s.scrollWidth, scrollHeight: s.scrollHeight,
                scrollLeft: s.scrollLeft, scrollTop: s.scrollTop,
                offsetWidth: window.innerWidth, offsetHeight: window.innerHeight
            };
        },
        canonical: (a) => parse(a.html).innerHTML,
    });

    const message = (e) => (e && e.message !== undefined) ? String(e.message) : String(e);
    return {
        run(m) {
            next = m.n;
            for (const id of m.rel)
                handles.delete(id);
            try {
                let v = null;
                for (const op of m.ops) {
                    const f = ops[op.o];
                    if (!f)
                        fail('Unknown operation ' + op.o);
                    v = f(op);
                }
                return {ok: true, v: v === undefined ? null : v, n: next};
            } catch (e) {
                return {ok: false, e: message(e), n: next};
            }
        }
    };
})();
