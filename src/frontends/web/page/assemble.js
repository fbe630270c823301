// Puts the player page together: the template with its style, the zip reader, the player (its
// WebAssembly inside) and the page's script in place of their markers, and the version. The
// title and the lesson are left for `lectern web-page` and `lectern web-export`.
// Usage: node assemble.js OUT TEMPLATE STYLE PAGE_SCRIPT PLAYER_SCRIPT UNZIP_SCRIPT VERSION
'use strict';
const fs = require('fs');

const [out, template, style, pageScript, playerScript, unzipScript, version] = process.argv.slice(2);
const read = (path) => fs.readFileSync(path, 'utf8');

// Split and join rather than replace, whose replacement text gives '$' a meaning.
function put(text, marker, content) {
  const parts = text.split(marker);
  if (parts.length !== 2) throw new Error(`${template}: the marker ${marker} must be there once`);
  if (content.includes('</script')) throw new Error(`what goes in for ${marker} would end its script`);
  return parts.join(content);
}

let page = read(template);
page = put(page, '<!--LECTERN:STYLE-->', read(style));
page = put(page, '<!--LECTERN:UNZIP-->', read(unzipScript));
page = put(page, '<!--LECTERN:PLAYER-->', read(playerScript));
page = put(page, '<!--LECTERN:PAGE-->', read(pageScript));
page = put(page, '<!--LECTERN:VERSION-->', version);
fs.writeFileSync(out, page);
