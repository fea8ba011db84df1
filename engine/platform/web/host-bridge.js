// The page's half of the host bridge (engine/platform/WebHostBackend.cpp).
// Host classes come from window.cinchHostClasses: an object per class name,
// whose functions are the class's static methods and whose other properties
// are its static fields. Objects they return are the host's objects: their
// methods answer the game's instance calls by name. The game's proxies reach
// the page as objects whose methods call back into the game.
//
// Values cross as tagged JSON: null, {b: bool}, {i: int32}, {f: float},
// {t: text}, {o: id of a page object}, {p: id of a game proxy}. A number
// the page returns is an int when it is a whole 32-bit number, else a float;
// cinchBridge.float(x) marks a whole number that must stay a float.
Module.cinchBridge = (function () {
  const objects = new Map();   // id -> {object, references}
  const idOf = new Map();      // object -> id
  let nextObject = 1;
  const proxyWrappers = new Map();  // proxy id -> WeakRef of its wrapper
  const releaseProxy = new FinalizationRegistry((id) => {
    proxyWrappers.delete(id);
    if (Module._cinch_proxy_release) Module._cinch_proxy_release(id);
  });

  class FloatValue { constructor(value) { this.value = value; } }

  function classes() { return window.cinchHostClasses || {}; }

  function proxyWrapper(id, interfaceName) {
    const known = proxyWrappers.get(id);
    const alive = known && known.deref();
    if (alive) return alive;
    const wrapper = new Proxy({}, {
      get(target, name) {
        if (name === 'interfaceName') return interfaceName;
        if (name === 'cinchProxyId') return id;
        if (typeof name !== 'string' || name === 'then') return undefined;
        return (...args) => invokeProxy(id, interfaceName, name, args);
      },
    });
    proxyWrappers.set(id, new WeakRef(wrapper));
    releaseProxy.register(wrapper, id);
    return wrapper;
  }

  function invokeProxy(id, interfaceName, method, args) {
    const encoded = JSON.stringify(args.map(encode));
    const answerPointer = Module.ccall('cinch_proxy_invoke', 'number', ['number', 'string', 'string'],
                                       [id, method, encoded]);
    const answer = JSON.parse(UTF8ToString(answerPointer));
    Module._free(answerPointer);
    if ('error' in answer) throw new Error(answer.error);
    return decode(answer.value);
  }

  function decode(value) {
    if (value === null || value === undefined) return null;
    if ('b' in value) return value.b;
    if ('i' in value) return value.i;
    if ('f' in value) return value.f;
    if ('t' in value) return value.t;
    if ('o' in value) {
      const entry = objects.get(value.o);
      if (!entry) throw new Error('the game passed a page object the page no longer has');
      return entry.object;
    }
    if ('p' in value) return proxyWrapper(value.p, value.interface);
    throw new Error('a value of no known form: ' + JSON.stringify(value));
  }

  function encode(value) {
    if (value === null || value === undefined) return null;
    if (value instanceof FloatValue) return {f: value.value};
    switch (typeof value) {
      case 'boolean': return {b: value};
      case 'number':
        return Number.isInteger(value) && value >= -2147483648 && value <= 2147483647 ? {i: value} : {f: value};
      case 'string': return {t: value};
      case 'object':
      case 'function': {
        if (value.cinchProxyId !== undefined) return {p: value.cinchProxyId};
        let id = idOf.get(value);
        if (id === undefined) {
          id = nextObject++;
          idOf.set(value, id);
          objects.set(id, {object: value, references: 0});
        }
        objects.get(id).references++;
        return {o: id, class: value.className || 'object'};
      }
    }
    throw new Error('a value the game cannot take: ' + typeof value);
  }

  function member(owner, name, what) {
    const found = owner[name];
    if (typeof found !== 'function') throw new Error(what + ' has no method ' + name);
    return found;
  }

  function answer(request) {
    switch (request.op) {
      case 'hasClass': return Object.prototype.hasOwnProperty.call(classes(), request.class);
      case 'callStatic': {
        const hostClass = classes()[request.class];
        if (!hostClass) throw new Error('no host class ' + request.class);
        return member(hostClass, request.member, request.class).apply(hostClass, request.args.map(decode));
      }
      case 'getStatic': {
        const hostClass = classes()[request.class];
        if (!hostClass) throw new Error('no host class ' + request.class);
        if (!(request.member in hostClass) || typeof hostClass[request.member] === 'function')
          throw new Error(request.class + ' has no static field ' + request.member);
        return hostClass[request.member];
      }
      case 'call': {
        const entry = objects.get(request.object);
        if (!entry) throw new Error('the page no longer has this object');
        return member(entry.object, request.member, entry.object.className || 'the object')
          .apply(entry.object, request.args.map(decode));
      }
      case 'release': {
        const entry = objects.get(request.object);
        if (entry && --entry.references <= 0) {
          objects.delete(request.object);
          idOf.delete(entry.object);
        }
        return null;
      }
    }
    throw new Error('unknown request ' + request.op);
  }

  return {
    // From the game: one JSON request, one JSON answer.
    request(text) {
      try {
        const request = JSON.parse(text);
        const value = answer(request);
        return JSON.stringify({value: request.op === 'hasClass' ? {b: value} : encode(value)});
      } catch (error) {
        return JSON.stringify({error: String(error && error.message || error)});
      }
    },
    float(value) { return new FloatValue(value); },
    // A message to a scene object by name, as a phone host's messages are.
    sendMessage(objectName, method, argument) {
      return Module.ccall('cinch_send_message', 'number', ['string', 'string', 'string'],
                          [objectName, method, argument === undefined ? '' : String(argument)]) === 1;
    },
  };
})();
