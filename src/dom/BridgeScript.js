// The page half of the document bridge. It runs in a script world of its own, so nothing the
// page's scripts do to their globals (document.getElementById, JSON, prototypes) reaches it;
// only the DOM itself is shared.
//
// A message is run(text) with the JSON text [next free handle id, [released ids],
// [[op name, arguments...], ...]]: data, parsed by this world's own JSON.
// Ops run in order; the value of the last one is the answer. The answer is
// {ok: true, v: value, n: next free id} or {ok: false, e: message, n: next free id}.
// Elements, rows, cells and ranges live here under ids the program chose (r) or that were
// handed out from n (collections); a document that replaced this one starts empty, so an old
// id is not found.
globalThis.stelvaroBridge = globalThis.stelvaroBridge || (() => {
    'use strict';
    const handles = new Map();
    let next = 0;
    let noted = []; // values kept by note ops, handed back by notes within the same message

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
    const collection = (h, name) => {
        const c = get(h)[name];
        if (!c)
            fail('The element has no ' + name + ' (it is a ' + get(h).tagName + ')');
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

    // Each op gets the arguments that follow its name; r is the id its element is kept under.
    const ops = Object.assign(Object.create(null), {
        byId: (id, r) => keep(r, byId(id), 'No element with the id or name "' + id + '"'),
        body: (r) => keep(r, document.body, 'The document has no body'),
        tags: (name) => keepAll(document.getElementsByTagName(name)),
        images: () => keepAll(document.images),
        doc: (p) => plain(document[p]),
        get: (h, p) => plain(get(h)[p]),
        set: (h, p, v) => {
            get(h)[p] = v;
        },
        sget: (h, p) => plain(get(h).style[p]),
        sset: (h, p, v) => {
            get(h).style[p] = v;
        },
        aget: (h, n) => plain(get(h).getAttribute(n)),
        aset: (h, n, v) => get(h).setAttribute(n, v),
        parent: (h, r) => keep(r, get(h).parentElement, 'The element has no parent element'),
        count: (h, c) => collection(h, c).length,
        item: (h, c, i, r) => keep(r, collection(h, c).item(i), 'There is no item ' + i + ' in the ' + c),
        insertRow: (h, i, r) => keep(r, get(h).insertRow(i), 'No row was inserted'),
        deleteRow: (h, i) => get(h).deleteRow(i),
        insertCell: (h, i, r) => keep(r, get(h).insertCell(i), 'No cell was inserted'),
        deleteCell: (h, i) => get(h).deleteCell(i),
        field: (form, name, r) =>
            keep(r, field(form, name), 'No field "' + name + '" in the form "' + form + '"'),
        exec: (c, ui, v) => document.execCommand(c, ui, v),
        range: (r) => keep(r, selectionRange(), 'The document has no selection'),
        rangeParent: (h, r) => {
            let n = get(h).commonAncestorContainer;
            if (n.nodeType !== Node.ELEMENT_NODE)
                n = n.parentElement;
            keep(r, n, 'The range lies in no element');
        },
        paste: (h, html) => paste(get(h), html),
        focus: () => window.focus(),
        scroll: (x, y) => window.scrollTo(x, y),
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
        canonical: (html) => parse(html).innerHTML,
        note: (h, p) => {
            noted.push(plain(get(h)[p]));
        },
        snote: (h, p) => {
            noted.push(plain(get(h).style[p]));
        },
        notes: () => noted,
    });

    const message = (e) => (e && e.message !== undefined) ? String(e.message) : String(e);
    return {
        run(text) {
            const [first, released, list] = JSON.parse(text);
            next = first;
            noted = [];
            for (const id of released)
                handles.delete(id);
            try {
                let v = null;
                for (const op of list) {
                    const f = ops[op[0]];
                    if (!f)
                        fail('Unknown operation ' + op[0]);
                    v = f(op[1], op[2], op[3], op[4]);
                }
                return {ok: true, v: v === undefined ? null : v, n: next};
            } catch (e) {
                return {ok: false, e: message(e), n: next};
            }
        }
    };
})();
