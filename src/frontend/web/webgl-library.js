// The page's WebGL, as the game's renderer uses it. The renderer asks whether a framebuffer is
// complete each time it turns to a picture of its own (the canvas, a scratch picture, a new sized
// copy of a picture): in a browser that question waits until the GPU has done everything asked of
// it so far, a stall of the page's main thread each time, many times a frame (9 ms each under a
// software GPU). The renderer only ever attaches a colour texture of 8-bit RGBA, non-empty, and
// WebGL guarantees that such a framebuffer is complete; so for that attachment the answer is given
// here, and anything else is still asked of the browser. (SDL finds these calls under their
// emscripten_ names.)
mergeInto(LibraryManager.library, {
  $bombardFramebuffer: { colourTexture: false },
  emscripten_glFramebufferTexture2D__deps: ['$bombardFramebuffer'],
  emscripten_glFramebufferTexture2D: function(target, attachment, textarget, texture, level) {
    var t = GL.textures[texture];
    bombardFramebuffer.colourTexture = !!t && attachment == 0x8CE0 /* GL_COLOR_ATTACHMENT0 */ &&
                                       textarget == 0x0DE1 /* GL_TEXTURE_2D */ && level == 0;
    GLctx.framebufferTexture2D(target, attachment, textarget, t, level);
  },
  emscripten_glCheckFramebufferStatus__deps: ['$bombardFramebuffer'],
  emscripten_glCheckFramebufferStatus: function(target) {
    if (bombardFramebuffer.colourTexture) return 0x8CD5;  // GL_FRAMEBUFFER_COMPLETE
    return GLctx.checkFramebufferStatus(target);
  },
});
