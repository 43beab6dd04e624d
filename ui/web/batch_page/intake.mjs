// How a table comes in: the button that opens the file chooser, and a file dropped anywhere on
// the page, the drop zone showing where it goes. A page opens a dropped file itself where
// nothing takes it; here nothing dropped is opened.
export function takeFiles(take) {
  const input = document.getElementById('file');
  const zone = document.getElementById('drop-zone');
  document.getElementById('choose').addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    if (input.files.length > 0) take(input.files[0]);
    // The same file chosen again is a change too.
    input.value = '';
  });
  const carriesFiles = (event) => event.dataTransfer?.types.includes('Files');
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = carriesFiles(event) ? 'copy' : 'none';
    zone.classList.toggle('over', carriesFiles(event));
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) zone.classList.remove('over');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('over');
    const file = event.dataTransfer?.files[0];
    if (file) take(file);
  });
}
