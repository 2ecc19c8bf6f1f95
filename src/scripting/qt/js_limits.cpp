// The script that wraps the engine's unbounded built-in calls, run first in every engine.
#include "scripting/qt/js_limits.h"

#include <QJSEngine>
#include <QString>

namespace parlix::scripting {

namespace {

// Puts a size check in front of the engine's array, string and buffer functions, so an oversized
// call throws before the built-in starts. Each wrapper keeps the original in its closure, runs its
// check, then forwards the arguments. A size equal to a bound passes: new Float64Array(8388608)
// needs 8388608 * 8 = 67108864 bytes and is built, while 'ab'.repeat(600000) would make 1200000
// characters, above 1048576, and is refused. Strict mode keeps a null "this" null, so the array
// check counts 0 and leaves the error to the original method. Wrappers are non-enumerable, so
// for-in over an array doesn't list them.
constexpr auto kLimits = R"JS(
(function (global) {
    'use strict';
    var maxElements = 4194304, maxChars = 1048576, maxMatched = 262144, maxBytes = 67108864;
    function refuse(what) { throw new RangeError(what + ' is too large for a script'); }
    function define(object, name, value) {
        Object.defineProperty(object, name, { value: value, writable: true, configurable: true, enumerable: false });
    }
    function wrapMethods(prototype, check) {
        Object.getOwnPropertyNames(prototype).forEach(function (name) {
            var method = prototype[name];
            if (typeof method !== 'function' || name === 'constructor') return;
            define(prototype, name, function () {
                check.call(this, name, arguments);
                return method.apply(this, arguments);
            });
        });
    }
    wrapMethods(Array.prototype, function (name, args) {
        var length = this == null ? 0 : Number(this.length);
        if (length > maxElements) refuse('An array of ' + length + ' elements');
        if (name === 'join' && typeof args[0] === 'string' && length * args[0].length > maxChars) refuse('The joined text');
    });
    wrapMethods(String.prototype, function (name, args) {
        var text = String(this);
        if ((name === 'repeat' && text.length * Number(args[0]) > maxChars) ||
            ((name === 'padStart' || name === 'padEnd') && Number(args[0]) > maxChars)) refuse('The text');
        var matched = args[0] instanceof RegExp || (name === 'split' && args[0] === '');
        if (matched && text.length > maxMatched) refuse('A text of ' + text.length + ' characters to match');
        if (name === 'replace' && typeof args[1] === 'string' && (text.length + 1) * args[1].length > maxChars) {
            refuse('The replaced text');
        }
    });
    var from = Array.from;
    define(Array, 'from', function (items) {
        if (items != null && Number(items.length) > maxElements) refuse('An array of ' + items.length + ' elements');
        return from.apply(this, arguments);
    });
    ['ArrayBuffer', 'SharedArrayBuffer', 'Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array',
     'Int32Array', 'Uint32Array', 'Float32Array', 'Float64Array'].forEach(function (name) {
        var Original = global[name];
        if (typeof Original !== 'function') return;
        var size = Original.BYTES_PER_ELEMENT || 1;
        // A plain function rather than a Proxy: "instanceof" a Proxy fails in this engine.
        var Capped = function () {
            if (typeof arguments[0] === 'number' && arguments[0] * size > maxBytes) {
                refuse('A buffer of ' + arguments[0] * size + ' bytes');
            }
            return Reflect.construct(Original, arguments, new.target || Original);
        };
        Capped.prototype = Original.prototype;
        Object.setPrototypeOf(Capped, Original);
        define(global, name, Capped);
    });
})(this)
)JS";

}  // namespace

// Needed once per engine, before any script text: the wrappers replace properties of that engine's
// own global object and prototypes, and a script that ran earlier could have kept the unwrapped
// originals.
void InstallBuiltinLimits(QJSEngine& engine)
{
    // The file name marks the wrappers' stack frames. ErrorText in js_host.cpp only matches frames
    // that end in a colon, with no file, so an uncaught RangeError is reported at the script's own
    // line.
    engine.evaluate(QString::fromLatin1(kLimits), QStringLiteral("parlix-limits.js"));
}

}  // namespace parlix::scripting
